#include "plugin/ProjectState.h"
#include "model/UiKeys.h"
#include "services/XmlNesting.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace quillow
{
// The state block is the framework's binary XML: a "Quillow" element with the
// host's program as an attribute, one "PARAM" child per parameter and, last, a
// "UI" child with the UI properties.

namespace
{
const juce::Identifier uiType { "UI" };
const juce::Identifier paramType { "PARAM" };
const juce::Identifier idProperty { "id" };
const juce::Identifier valueProperty { "value" };
const juce::Identifier programProperty { "program" };

// A saved state nests two levels deep; far deeper text is not ours and could
// exhaust the stack of the thread the host restores on.
constexpr int kMaxStateNesting = 32;

juce::String singleLineXml (const juce::ValueTree& tree)
{
    return tree.isValid() ? tree.toXmlString (juce::XmlElement::TextFormat().singleLine().withoutHeader())
                          : juce::String();
}

float defaultPlainValue (const juce::RangedAudioParameter& parameter)
{
    return parameter.convertFrom0to1 (parameter.getDefaultValue());
}

// The XML text of a state block, as far as the framework's reader would take it.
std::string_view xmlTextOf (const void* data, int sizeInBytes)
{
    if (sizeInBytes <= 8)
        return {};

    const auto stored = juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
    return { static_cast<const char*> (data) + 8, std::min ((size_t) stored, (size_t) sizeInBytes - 8) };
}

// The framework would read an empty or non-numeric text as 0, a value far
// from every default (MIX fully dry), so only a whole finite number counts.
bool isFiniteNumber (const juce::var& value)
{
    if (! value.isString())
        return (value.isInt() || value.isInt64() || value.isDouble()) && std::isfinite ((double) value);

    const auto text = value.toString().trim().toStdString();
    double number = 0;
    const auto [end, error] = std::from_chars (text.data(), text.data() + text.size(), number);
    return ! text.empty() && error == std::errc() && end == text.data() + text.size() && std::isfinite (number);
}

// A damaged block can repeat an attribute. The framework reads the first and
// writes the last, so a save would not keep what is in effect: keep the first.
void dropRepeatedAttributes (juce::XmlElement& element)
{
    juce::NamedValueSet firsts;
    for (int i = 0; i < element.getNumAttributes(); ++i)
        if (const juce::Identifier name { element.getAttributeName (i) }; ! firsts.contains (name))
            firsts.set (name, element.getAttributeValue (i));

    if (firsts.size() < element.getNumAttributes())
    {
        element.removeAllAttributes();
        for (const auto& attribute : firsts)
            element.setAttribute (attribute.name, attribute.value.toString());
    }

    for (auto* child : element.getChildIterator())
        dropRepeatedAttributes (*child);
}

// The saved program, or -1 for a block from before programs or a damaged one.
int programOf (const juce::ValueTree& tree)
{
    const auto text = tree[programProperty].toString();
    return text.isNotEmpty() && text.length() < 4 && text.containsOnly ("0123456789") ? text.getIntValue() : -1;
}
} // namespace

ProjectState::ProjectState (juce::AudioProcessorValueTreeState& parameters, juce::ValueTree& ui, HostPrograms& hostPrograms,
                            UndoHistory& undoHistory)
    : apvts (parameters),
      uiTree (ui),
      programs (hostPrograms),
      history (undoHistory)
{
    snapshotUi();
    uiTree.addListener (this);
}

ProjectState::~ProjectState()
{
    uiTree.removeListener (this);
}

void ProjectState::snapshotUi()
{
    const auto text = singleLineXml (uiTree);
    const juce::ScopedLock lock (uiSnapshotLock);
    uiSnapshot = text;
}

void ProjectState::save (juce::MemoryBlock& destData)
{
    auto state = apvts.copyState();
    for (auto ui = state.getChildWithName (uiType); ui.isValid(); ui = state.getChildWithName (uiType))
        state.removeChild (ui, nullptr);

    auto xml = state.createXml();
    if (xml == nullptr)
        return;
    xml->setAttribute (programProperty, programs.current());

    juce::String uiText;
    {
        // A restore not yet applied on the message thread is newer than the snapshot.
        const juce::ScopedLock lock (uiSnapshotLock);
        uiText = pendingUi.isNotEmpty() ? pendingUi : uiSnapshot;
    }

    if (auto ui = juce::parseXML (uiText))
        xml->addChildElement (ui.release());

    juce::AudioProcessor::copyXmlToBinary (*xml, destData);
}

void ProjectState::restore (const void* data, int sizeInBytes)
{
    // The framework's UTF-8 reader runs past the end of text with malformed
    // sequences, and a saved state is always well-formed UTF-8.
    const auto text = xmlTextOf (data, sizeInBytes);
    if (! services::isReadableUtf8 (text) || services::xmlNestsDeeperThan (text, kMaxStateNesting) || services::xmlHasUnsafeDeclaration (text))
        return;

    const auto xml = juce::AudioProcessor::getXmlFromBinary (data, sizeInBytes);
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (apvts.state.getType().toString()))
        return;

    dropRepeatedAttributes (*xml);
    auto tree = juce::ValueTree::fromXml (*xml);

    // The host restores its program parameter with the project too: naming
    // the program here keeps that from loading the preset over the project.
    programs.restore (programOf (tree));
    tree.removeProperty (programProperty, nullptr);

    if (auto ui = tree.getChildWithName (uiType); ui.isValid())
    {
        {
            const juce::ScopedLock lock (uiSnapshotLock);
            pendingUi = singleLineXml (ui);
        }
        tree.removeChild (ui, nullptr);
    }

    historyOutdated = true;
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        cancelPendingUpdate();
        handleAsyncUpdate();
    }
    else
    {
        triggerAsyncUpdate();
    }

    for (auto child : tree)
        if (! isFiniteNumber (child[valueProperty]))
            if (auto* parameter = apvts.getParameter (child[idProperty].toString()))
                child.setProperty (valueProperty, defaultPlainValue (*parameter), nullptr);

    for (auto* parameter : apvts.processor.getParameters())
    {
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
        {
            if (! tree.getChildWithProperty (idProperty, ranged->getParameterID()).isValid())
                tree.appendChild (juce::ValueTree (paramType, { { idProperty, ranged->getParameterID() },
                                                                { valueProperty, defaultPlainValue (*ranged) } }),
                                  nullptr);
        }
    }

    apvts.replaceState (tree);
}

void ProjectState::handleAsyncUpdate()
{
    if (historyOutdated.exchange (false))
        history.forget();

    juce::String restored;
    {
        const juce::ScopedLock lock (uiSnapshotLock);
        restored = pendingUi;
    }

    if (restored.isEmpty())
        return;

    if (const auto parsed = juce::ValueTree::fromXml (restored); parsed.isValid() && parsed != uiTree)
    {
        const juce::ScopedValueSetter<bool> applying (applyingUi, true);

        for (int i = uiTree.getNumProperties(); --i >= 0;)
            if (const auto name = uiTree.getPropertyName (i); ! parsed.hasProperty (name))
                uiTree.removeProperty (name, nullptr);

        for (int i = 0; i < parsed.getNumProperties(); ++i)
        {
            const auto name = parsed.getPropertyName (i);
            uiTree.setProperty (name, parsed[name], nullptr);
        }
    }

    {
        const juce::ScopedLock lock (uiSnapshotLock);
        if (pendingUi == restored)
            pendingUi.clear();
    }

    snapshotUi();
}

void ProjectState::valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property)
{
    snapshotUi();

    // A restore is not a user change, and resizing the editor is not worth a
    // "project modified" prompt; the new width is still saved.
    if (applyingUi || property == juce::Identifier (uiKey::width))
        return;

    apvts.processor.updateHostDisplay (juce::AudioProcessor::ChangeDetails().withNonParameterStateChanged (true));
}
} // namespace quillow
