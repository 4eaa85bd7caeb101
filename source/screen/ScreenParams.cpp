/*
 * Connects the screen to the processor's parameters and meters. Reads go straight to the stored
 * values, while setParam notifies the host and looks at dragId to decide whether the write needs a
 * gesture of its own.
 */
#include "screen/Screen.h"

#include "plugin/ParameterIds.h"
#include "plugin/PluginProcessor.h"
#include "screen/ControlId.h"

juce::RangedAudioParameter* Screen::parameter (const char* paramId) const
{
    return processor.apvts.getParameter (paramId);
}

// An unknown id reads as 0.
float Screen::val (const char* paramId) const
{
    const auto* raw = processor.apvts.getRawParameterValue (paramId);
    return raw != nullptr ? raw->load() : 0.0f;
}

void Screen::setParam (const char* paramId, float plain)
{
    auto* p = parameter (paramId);
    if (p == nullptr)
        return;

    // Comparing normalised values gives one tolerance whatever the parameter's range, and a write
    // that changes nothing never reaches the host.
    const auto n = p->convertTo0to1 (plain);
    if (std::abs (n - p->getValue()) < 1.0e-6f)
        return;

    // During a drag the gesture opened by the press is still running.
    if (dragId != controlId::none)
    {
        p->setValueNotifyingHost (n);
        return;
    }
    p->beginChangeGesture();
    p->setValueNotifyingHost (n);
    p->endChangeGesture();
}

float Screen::outputLevel() const
{
    return processor.readMeters (juce::Time::getMillisecondCounter()).peak;
}

const char* Screen::dragParamId (int id)
{
    switch (id)
    {
        case controlId::scene:
        case controlId::wideBar: return paramId::wide;
        case controlId::tiltBar: return paramId::tilt;
        case controlId::lowPassBar: return paramId::monoBass;
        case controlId::mixBar: return paramId::mix;
        case controlId::outputBar: return paramId::out;
        default: return nullptr;
    }
}
