#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <thread>

namespace quillow
{
// An HTTP server on 127.0.0.1 (ephemeral port) that answers one connection at
// a time with whatever the test's responder writes.
class LocalFeedServer
{
public:
    class Exchange
    {
    public:
        Exchange (juce::StreamingSocket& socket, juce::String path, const juce::WaitableEvent& released);

        const juce::String path;

        // False once the peer has gone away.
        bool write (const juce::String& text);
        void respond (int status, const juce::String& body, const juce::String& extraHeaders = {});

        // Holds the answer until the test releases the server (or it stops);
        // false when `timeoutMs` passed first.
        bool waitForRelease (int timeoutMs = 30000);

    private:
        juce::StreamingSocket& socket;
        const juce::WaitableEvent& released;
    };

    using Responder = std::function<void (Exchange&)>;

    explicit LocalFeedServer (Responder);
    ~LocalFeedServer();

    juce::String url (const juce::String& path) const;

    // Requests read so far, and requests whose responder has returned.
    int requests() const { return received; }
    int answered() const { return completed; }

    // Lets held and stalling responders finish.
    void release() { released.signal(); }

    // Bounded wait until `count` requests have arrived.
    bool waitForRequests (int count) const;

    static Responder replyWith (int status, const juce::String& body);

private:
    void serve();
    void handle (juce::StreamingSocket& connection);

    const Responder responder;
    juce::StreamingSocket listener;
    juce::WaitableEvent released { true };
    std::atomic<bool> stopping { false };
    std::atomic<int> received { 0 };
    std::atomic<int> completed { 0 };
    std::thread thread;
};
} // namespace quillow
