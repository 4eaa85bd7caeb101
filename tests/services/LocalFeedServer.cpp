/*
 * A small HTTP server on the local machine that lets tests decide how a request is answered. One
 * thread accepts connections in turn, reads each request's header, and passes an Exchange to the
 * responder. A responder can hold its answer until the test releases it, while the test waits on
 * the count of requests received.
 */
#include "services/LocalFeedServer.h"

#include <sys/socket.h>

using namespace quillow;

namespace
{
constexpr int kPollMs = 20;
constexpr int kRequestWaitMs = 5000;
constexpr int kMaxRequestBytes = 16384;

// The first line's target: "GET /path HTTP/1.1".
juce::String requestPath (const juce::String& request)
{
    return request.upToFirstOccurrenceOf ("\r\n", false, false)
        .fromFirstOccurrenceOf (" ", false, false)
        .upToFirstOccurrenceOf (" ", false, false);
}

// Reads up to the blank line that ends the header. It also stops on a timeout, a closed connection
// or the size limit, so the caller must check that the blank line arrived.
juce::String readRequest (juce::StreamingSocket& connection)
{
    juce::MemoryOutputStream request;
    char chunk[1024];

    while (! request.toString().contains ("\r\n\r\n") && request.getDataSize() < kMaxRequestBytes)
    {
        if (connection.waitUntilReady (true, kRequestWaitMs) != 1)
            break;

        // The false asks for whatever has arrived; waiting for a full chunk would hang on a short
        // request.
        const auto count = connection.read (chunk, (int) sizeof (chunk), false);

        if (count <= 0)
            break;

        request.write (chunk, (size_t) count);
    }

    return request.toString();
}
} // namespace

// Keeps references to the socket and the event, so an Exchange must not outlive the handle() call
// that made it.
LocalFeedServer::Exchange::Exchange (juce::StreamingSocket& s, juce::String p, const juce::WaitableEvent& r)
    : path (std::move (p)),
      socket (s),
      released (r)
{
}

bool LocalFeedServer::Exchange::write (const juce::String& text)
{
    // MSG_NOSIGNAL: a client that gave up must not raise SIGPIPE in the test.
    const auto bytes = text.toStdString();
    // A partial send counts as failure.
    return ::send (socket.getRawSocketHandle(), bytes.data(), bytes.size(), MSG_NOSIGNAL) == (ssize_t) bytes.size();
}

void LocalFeedServer::Exchange::respond (int status, const juce::String& body, const juce::String& extraHeaders)
{
    // Content-Length counts bytes, not characters: "é" counts as 2.
    const auto length = (int) body.getNumBytesAsUTF8();
    // Each extra header must bring its own line end, since only the blank line is added after
    // them.
    write ("HTTP/1.1 " + juce::String (status) + " Answer\r\n"
                                                 "Content-Type: application/json\r\n"
                                                 "Content-Length: "
           + juce::String (length) + "\r\n"
                                     "Connection: close\r\n"
           + extraHeaders + "\r\n" + body);
}

bool LocalFeedServer::Exchange::waitForRelease (int timeoutMs)
{
    return released.wait (timeoutMs);
}

LocalFeedServer::LocalFeedServer (Responder r) : responder (std::move (r))
{
    // Port 0 lets the system choose a free one, which url() reads back. The listener must exist
    // before the thread starts to use it.
    listener.createListener (0, "127.0.0.1");
    thread = std::thread ([this] { serve(); });
}

LocalFeedServer::~LocalFeedServer()
{
    // The order matters: the flag ends the loop, the release frees a responder that is still
    // waiting, and only then can the join return. The listener closes once the thread no longer
    // uses it.
    stopping = true;
    release();
    thread.join();
    listener.close();
}

juce::String LocalFeedServer::url (const juce::String& path) const
{
    return "http://127.0.0.1:" + juce::String (listener.getBoundPort()) + path;
}

bool LocalFeedServer::waitForRequests (int count) const
{
    for (int waited = 0; received < count && waited < kRequestWaitMs; waited += kPollMs)
        juce::Thread::sleep (kPollMs);

    return received >= count;
}

LocalFeedServer::Responder LocalFeedServer::replyWith (int status, const juce::String& body)
{
    // Copies the status and body, so the responder can outlive the arguments.
    return [status, body] (Exchange& exchange) { exchange.respond (status, body); };
}

void LocalFeedServer::serve()
{
    while (! stopping)
    {
        // The short wait lets the loop notice the stop flag within about 20 ms when no client
        // connects.
        if (listener.waitUntilReady (true, kPollMs) != 1)
            continue;

        if (const std::unique_ptr<juce::StreamingSocket> connection { listener.waitForNextConnection() })
            handle (*connection);
    }
}

void LocalFeedServer::handle (juce::StreamingSocket& connection)
{
    const auto request = readRequest (connection);

    if (! request.contains ("\r\n\r\n"))
        return;

    // Counted before the responder runs, so a test can see a request arrive while its answer is
    // still held back.
    ++received;
    Exchange exchange (connection, requestPath (request), released);
    responder (exchange);
    ++completed;
}
