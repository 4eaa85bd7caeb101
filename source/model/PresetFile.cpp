#include "model/PresetFile.h"

#include "services/XmlNesting.h"

#include <charconv>
#include <cmath>
#include <filesystem>

namespace quillow
{
namespace presetFile
{
namespace
{
const juce::Identifier kId { "id" };
const juce::Identifier kValue { "value" };

// The XML parser descends once per nested element and expands entities that a
// document type declares; presets need neither, so such texts are refused
// before parsing. Every element starts at a '<' that no '/', '!' or '?' follows,
// so counting those bounds the nesting depth from above.
constexpr int kMaxElements = 1000;

bool wellFormedEnough (const juce::String& text)
{
    // The parser accepts a document cut short inside its first tag; no whole document ends so.
    if (! text.trimEnd().endsWithChar ('>') || text.containsIgnoreCase ("<!DOCTYPE")
        || services::xmlHasUnsafeDeclaration (text.toStdString()))
        return false;

    int elements = 0;
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
        if (p.getAndAdvance() == '<' && *p != '/' && *p != '!' && *p != '?' && ++elements > kMaxElements)
            return false;
    return true;
}

// A number written as a whole attribute value; anything else is not one.
std::optional<double> number (const juce::String& text)
{
    const auto utf8 = text.trim().toStdString();
    auto first = utf8.data();
    const auto last = first + utf8.size();
    if (first != last && *first == '+')
        ++first;

    double value = 0;
    const auto [end, error] = std::from_chars (first, last, value);
    if (error != std::errc() || end != last || first == last)
        return std::nullopt;
    return value;
}

float target (const ParameterPort& parameters, const juce::String& id, const juce::ValueTree& child)
{
    const auto fallback = parameters.defaultNormalised (id);
    if (! child.isValid())
        return fallback;

    const auto plain = number (child[kValue].toString());
    if (! plain.has_value() || ! std::isfinite (*plain))
        return fallback;

    const auto n = parameters.toNormalised (id, (float) juce::jlimit (-1.0e30, 1.0e30, *plain));
    return std::isfinite (n) ? juce::jlimit (0.0f, 1.0f, n) : fallback;
}
} // namespace

std::optional<Values> parse (const juce::String& text, const juce::Identifier& stateType,
                             const ParameterPort& parameters)
{
    if (! wellFormedEnough (text))
        return std::nullopt;

    const auto xml = juce::XmlDocument (text).getDocumentElement();
    if (xml == nullptr)
        return std::nullopt;

    const auto tree = juce::ValueTree::fromXml (*xml);
    if (! tree.hasType (stateType))
        return std::nullopt;

    Values values;
    for (const auto& id : parameters.ids())
        values.emplace_back (id, target (parameters, id, tree.getChildWithProperty (kId, id)));
    return values;
}

std::optional<Values> parse (const void* data, size_t size, const juce::Identifier& stateType,
                             const ParameterPort& parameters)
{
    if (size > maxBytes || ! services::isReadableUtf8 ({ static_cast<const char*> (data), size }))
        return std::nullopt;
    return parse (juce::String::createStringFromData (data, (int) size), stateType, parameters);
}

std::optional<juce::MemoryBlock> read (const juce::File& file)
{
    // Devices and pipes could block or never end.
    std::error_code error;
    if (! std::filesystem::is_regular_file (file.getFullPathName().toStdString(), error))
        return std::nullopt;

    juce::FileInputStream in (file);
    if (! in.openedOk())
        return std::nullopt;

    // One byte more than allowed tells a file that is too large, even one still growing.
    juce::MemoryBlock bytes;
    if (in.readIntoMemoryBlock (bytes, (ssize_t) maxBytes + 1) > maxBytes || in.getStatus().failed())
        return std::nullopt;
    return bytes;
}

juce::Array<juce::File> list (const juce::File& folder)
{
    // The file type comes with the folder's listing, so a folder of many
    // presets lists without a status query per file.
    juce::Array<juce::File> files;
    std::error_code error;
    for (std::filesystem::directory_iterator it (folder.getFullPathName().toStdString(), error), end;
         ! error && it != end; it.increment (error))
    {
        const auto name = it->path().filename().string();
        const auto isXml = name.size() > 4 && name.compare (name.size() - 4, 4, ".xml") == 0;
        std::error_code typeError; // a broken link is skipped, not the end of the listing
        if (isXml && name.front() != '.' && it->is_regular_file (typeError))
            // The listing's own path: a name that begins with '~' would make
            // a child-file lookup start from the home folder.
            files.add (juce::File (juce::String::fromUTF8 (it->path().c_str())));
    }
    return files;
}

juce::String nameOf (const juce::File& file)
{
    return file.getFileNameWithoutExtension().toUpperCase();
}

bool write (const juce::File& file, const juce::String& text)
{
    juce::TemporaryFile temporary (file, juce::TemporaryFile::useHiddenFile);
    {
        juce::FileOutputStream out (temporary.getFile());
        if (! out.openedOk() || ! out.writeText (text, false, false, nullptr))
            return false;
        // Flushing also syncs the data to disk, so a full disk shows up here.
        out.flush();
        if (out.getStatus().failed())
            return false;
    }
    return temporary.overwriteTargetFileWithTemporary();
}
} // namespace presetFile
} // namespace quillow
