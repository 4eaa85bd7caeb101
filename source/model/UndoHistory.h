#pragma once

#include "model/ParameterPort.h"

#include <juce_data_structures/juce_data_structures.h>

#include <vector>

namespace quillow
{
// What the user did on the screen, step by step, so that it can be taken
// back and done again. Host automation, the host's own changes and anything
// else that does not pass through the screen's parameters are never steps.
// The processor keeps it, so closing the editor loses nothing; projects do
// not save it. Message thread only.
class UndoHistory
{
public:
    UndoHistory (ParameterPort& port, juce::ValueTree projectUi);

    // The steps kept; older ones are dropped.
    static constexpr int depth = 100;

    // Everything done between begin and the matching end is one step, named
    // by the outermost begin. Only the parameters touched inside it, and the
    // preset and A/B properties, are restored by undo.
    void begin (const juce::String& name);
    void touch (juce::StringRef id);
    void end();

    // Ends a step when it goes out of scope; a null history records nothing.
    class Step
    {
    public:
        Step (UndoHistory* history, const juce::String& name);
        ~Step();
        Step (const Step&) = delete;
        Step& operator= (const Step&) = delete;

    private:
        UndoHistory* history;
    };

    // The step a parameter's change makes, as the message line names it.
    static juce::String nameOf (juce::StringRef id);

    // Drops every step, and the one still open when it ends: a restored
    // project is not the one those steps were taken in.
    void forget();

    bool canUndo() const { return manager.canUndo(); }
    bool canRedo() const { return manager.canRedo(); }

    // Take back or do again the last step, as the host's gestures; the text
    // for the message line ("UNDO WIDE"). Nothing happens while a step is open.
    juce::String undo();
    juce::String redo();

private:
    struct ParameterChange
    {
        juce::String id;
        float before, after;
    };
    struct PropertyChange
    {
        juce::Identifier key;
        juce::var before, after; // void for a property that is absent
    };
    struct Change
    {
        std::vector<ParameterChange> parameters;
        std::vector<PropertyChange> properties;
    };
    class Action;

    void apply (const Change& change, bool forward);
    std::vector<juce::var> properties() const;

    ParameterPort& port;
    juce::ValueTree ui;
    juce::UndoManager manager { depth, depth };

    int openSteps = 0;
    juce::String openName;
    juce::StringArray ids;
    std::vector<float> valuesBefore;
    std::vector<juce::var> propertiesBefore;
    juce::StringArray touched;
    bool forgetOpenStep = false;
};
} // namespace quillow
