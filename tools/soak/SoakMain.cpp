// Plays the built VST3 or LV2 through the framework's own hosting for a
// while, doing to it what hosts and users do, and checks the output, the
// restored states, the memory and the threads.
//
//   xvfb-run -a quillow_soak path/to/Quillow.vst3|Quillow.lv2 [--seconds 600] [--seed N] [--editor-share 0.2]
//
// --editor-share is the share of the soak's actions that open the editor,
// 0 to 1: more of them to study what the editor's openings cost.
//
// An application rather than a plain main(): only an application gets the
// framework's X error handlers, without which Xlib ends the process on the
// first harmless error, such as a window-manager atom missing under Xvfb.

#include "Soak.h"

#include <cstdlib>
#include <iostream>

namespace
{
class SoakApplication : public juce::JUCEApplicationBase
{
public:
    const juce::String getApplicationName() override { return "quillow_soak"; }
    const juce::String getApplicationVersion() override { return "1"; }
    bool moreThanOneInstanceAllowed() override { return true; }
    void anotherInstanceStarted (const juce::String&) override {}
    void suspended() override {}
    void resumed() override {}
    void systemRequestedQuit() override {}
    void unhandledException (const std::exception*, const juce::String&, int) override {}
    void shutdown() override {}

    void initialise (const juce::String&) override
    {
        juce::MessageManager::callAsync ([this] {
            setApplicationReturnValue (run (getCommandLineParameterArray()));
            quit();
        });
    }

private:
    static int run (const juce::StringArray& args)
    {
        const auto option = [&] (const char* name, const juce::String& fallback) {
            const auto at = args.indexOf (name);
            return at >= 0 && at + 1 < args.size() ? args[at + 1] : fallback;
        };
        if (args.isEmpty() || args[0].startsWith ("--"))
        {
            std::cerr << "usage: quillow_soak path/to/Quillow.vst3|Quillow.lv2 [--seconds 600] [--seed N] [--editor-share 0.2]\n";
            return 2;
        }
        const auto seconds = option ("--seconds", "600").getDoubleValue();
        const auto editorShare = juce::jlimit (0.0, 1.0, option ("--editor-share", juce::String (quillow::Soak::defaultEditorShare)).getDoubleValue());
        const auto seed = (juce::uint32) option ("--seed", juce::String (juce::Random::getSystemRandom().nextInt (1 << 30)))
                              .getLargeIntValue();

        // The editor's settings go to a scratch folder, and its version check reads no network.
        const juce::TemporaryFile config;
        config.getFile().createDirectory();
        ::setenv ("XDG_CONFIG_HOME", config.getFile().getFullPathName().toRawUTF8(), 1);
        ::setenv ("QL_UPDATE_URL", "file:///nonexistent/quillow-versions.json", 1);

        quillow::HostedPlugin host;
        if (! host.find (juce::File::getCurrentWorkingDirectory().getChildFile (args[0]).getFullPathName()))
        {
            std::cout << "FAILED: the bundle holds no single plug-in\n";
            return 1;
        }
        const auto result = quillow::Soak (host, seconds, seed, editorShare).run();
        config.getFile().deleteRecursively();
        return result;
    }
};
} // namespace

START_JUCE_APPLICATION (SoakApplication)
