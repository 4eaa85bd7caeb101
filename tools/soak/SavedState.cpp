#include "SavedState.h"

#include <cmath>

namespace quillow
{
namespace
{
// The host's own bypass and program parameters are not the plug-in's state.
bool isSaved (juce::AudioPluginInstance& plugin, juce::AudioProcessorParameter* parameter)
{
    return parameter != plugin.getBypassParameter() && ! parameter->isMetaParameter()
           && ! parameter->getName (64).containsIgnoreCase ("program");
}

// A host may set a choice between its steps; the plug-in keeps the step, so
// the saved choice is the one the host's value named.
bool same (juce::AudioProcessorParameter& parameter, float saved)
{
    if (parameter.isDiscrete())
        return parameter.getText (parameter.getValue(), 64) == parameter.getText (saved, 64);
    return std::abs (parameter.getValue() - saved) <= 1.0e-6f;
}
} // namespace

SavedState SavedState::of (juce::AudioPluginInstance& plugin)
{
    SavedState saved;
    plugin.getStateInformation (saved.block);
    saved.values = valuesOf (plugin);
    return saved;
}

std::vector<float> SavedState::valuesOf (juce::AudioPluginInstance& plugin)
{
    std::vector<float> values;
    for (auto* parameter : plugin.getParameters())
        if (isSaved (plugin, parameter))
            values.push_back (parameter->getValue());
    return values;
}

bool SavedState::sameValues (juce::AudioPluginInstance& plugin) const { return differences (plugin).isEmpty(); }

juce::String SavedState::differences (juce::AudioPluginInstance& plugin) const
{
    juce::String differing;
    size_t index = 0;
    for (auto* parameter : plugin.getParameters())
    {
        if (! isSaved (plugin, parameter))
            continue;
        if (index >= values.size() || ! same (*parameter, values[index]))
            differing << parameter->getName (64) << " ";
        ++index;
    }
    return index == values.size() ? differing.trim() : "the parameter count";
}
} // namespace quillow
