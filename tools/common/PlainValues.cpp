/*
 * Keeps assignments as text by parameter id; numbers are parsed and converted to the normalised
 * range only when applied to a processor.
 */
#include "PlainValues.h"

#include <iostream>

namespace quillow
{
namespace tools
{

bool PlainValues::add (const juce::String& assignment)
{
    if (! assignment.contains ("="))
        return false;

    // A repeated id keeps its last value.
    values.set (assignment.upToFirstOccurrenceOf ("=", false, false), assignment.fromFirstOccurrenceOf ("=", false, false));
    return true;
}

bool PlainValues::applyTo (juce::AudioProcessorValueTreeState& parameters) const
{
    for (const auto& id : values.getAllKeys())
    {
        auto* parameter = parameters.getParameter (id);
        if (parameter == nullptr)
        {
            std::cerr << "unknown parameter " << id << "\n";
            // Parameters set before the unknown one keep their new values.
            return false;
        }
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (values[id].getFloatValue()));
    }
    return true;
}

} // namespace tools
} // namespace quillow
