/*
 * Offers the factory presets to the host as programs. A choice goes into two atomics, the current
 * program and the one waiting to load, and the load runs on the message thread, at once or through
 * an async update. A preset named in the UI tree also moves the current program.
 */
#include "plugin/HostPrograms.h"
#include "model/FactoryPresets.h"
#include "model/UiKeys.h"

namespace quillow
{
HostPrograms::HostPrograms (juce::AudioProcessor& p, ParameterPort& port, juce::ValueTree& uiTree)
    : processor (p),
      parameters (port),
      ui (uiTree)
{
    ui.addListener (this);
}

HostPrograms::~HostPrograms()
{
    ui.removeListener (this);
    cancelPendingUpdate();
}

int HostPrograms::count()
{
    return factoryPresets::count();
}

juce::String HostPrograms::name (int index)
{
    return juce::isPositiveAndBelow (index, count()) ? juce::String (factoryPresets::name (index)) : juce::String();
}

void HostPrograms::choose (int index)
{
    if (! juce::isPositiveAndBelow (index, count()))
        return;

    chosen.store (index);
    pending.store (index);

    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        cancelPendingUpdate();
        handleAsyncUpdate();
    }
    else
    {
        triggerAsyncUpdate();
    }
}

void HostPrograms::restore (int index) noexcept
{
    // Cleared before the range check, so even -1 drops a waiting choice; an update already queued
    // then loads nothing.
    pending.store (-1);
    if (juce::isPositiveAndBelow (index, count()))
        chosen.store (index);
}

void HostPrograms::handleAsyncUpdate()
{
    // Of several choices made before the update runs, only the last is loaded.
    const auto index = pending.exchange (-1);
    if (index < 0)
        return;

    factoryPresets::load (index, parameters, ui);
    tellHost();
}

void HostPrograms::valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property)
{
    if (property != juce::Identifier (uiKey::preset))
        return;

    // An index that choose() has already stored compares equal here, so the host is not told
    // twice.
    if (const auto index = factoryPresets::indexOf (ui[property].toString()); index >= 0 && chosen.exchange (index) != index)
        tellHost();
}

void HostPrograms::tellHost()
{
    processor.updateHostDisplay (juce::AudioProcessor::ChangeDetails().withProgramChanged (true));
}
} // namespace quillow
