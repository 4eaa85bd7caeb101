#include "services/VersionFeed.h"

#include "services/XmlNesting.h"

namespace quillow
{
namespace services
{
namespace
{
constexpr int kConnectTimeoutMs = 5000;
constexpr int kMaxRedirects = 3;
constexpr int kChunkBytes = 4096;
constexpr size_t kMaxBodyBytes = 65535;
constexpr int kMaxVersionLength = 32;

// The framework's JSON reader recurses once per array or object level, so a
// deeply nested body would run the worker's stack out; the feed needs two.
// It also reads a number's digits, and an exponent's into a 32-bit integer,
// without a check, which ten digits can overflow; the feed's numbers are short.
constexpr int kMaxNesting = 32;
constexpr int kMaxDigits = 9;

// A body larger than the limit is not a version feed; a truncated one could
// still parse, so it is refused rather than cut short.
std::optional<juce::MemoryBlock> readBody (juce::InputStream& in)
{
    juce::MemoryBlock body;
    char chunk[kChunkBytes];

    while (body.getSize() <= kMaxBodyBytes)
    {
        const auto count = in.read (chunk, kChunkBytes);

        if (count <= 0)
            break;

        body.append (chunk, (size_t) count);
    }

    if (body.getSize() > kMaxBodyBytes)
        return {};

    return body;
}

// True for a body the framework's reader takes safely. It reads strings in
// double or single quotes, where a backslash escapes the character after it;
// brackets, braces and digits inside them do not count. A minus sign must
// have a digit right after it: the reader takes whatever follows as a number.
bool isSafeToParse (std::string_view text)
{
    int depth = 0;
    int digits = 0;
    char quote = 0;

    for (size_t i = 0; i < text.size(); ++i)
    {
        const auto c = text[i];
        const auto isDigit = [] (char d) { return d >= '0' && d <= '9'; };
        digits = quote == 0 && isDigit (c) ? digits + 1 : 0;

        if (digits > kMaxDigits)
            return false;

        if (quote != 0)
        {
            if (c == '\\')
                ++i;
            else if (c == quote)
                quote = 0;
        }
        else if (c == '"' || c == '\'')
        {
            quote = c;
        }
        else if (c == '-' && (i + 1 == text.size() || ! isDigit (text[i + 1])))
        {
            return false;
        }
        else if (c == '[' || c == '{')
        {
            if (++depth > kMaxNesting)
                return false;
        }
        else if (c == ']' || c == '}')
        {
            --depth;
        }
    }

    return true;
}

juce::String wellFormedVersion (const juce::var& feed)
{
    const auto version = feed.getProperty ("quillow", {}).toString().trim();
    return isWellFormedVersion (version) ? version : juce::String();
}
} // namespace

bool isWellFormedVersion (const juce::String& version)
{
    return version.isNotEmpty() && version.length() <= kMaxVersionLength && version.containsOnly ("0123456789.");
}

std::optional<juce::String> versionFromFeed (const void* body, size_t size)
{
    const std::string_view text (static_cast<const char*> (body), size);

    if (size > kMaxBodyBytes || ! services::isReadableUtf8 (text) || ! isSafeToParse (text))
        return {};

    juce::var feed;

    // var::isObject() is also true for arrays; a JSON object parses to a DynamicObject.
    if (juce::JSON::parse (juce::String::fromUTF8 (text.data(), (int) size), feed).failed()
        || feed.getDynamicObject() == nullptr)
        return {};

    return wellFormedVersion (feed);
}

FeedRequest::FeedRequest (const juce::URL& a) : address (a)
{
}

void FeedRequest::cancel()
{
    cancelled = true;

    const std::scoped_lock hold (streamLock);
    if (stream != nullptr)
        stream->cancel();
}

std::optional<juce::MemoryBlock> FeedRequest::fetchBody()
{
    if (address.isLocalFile())
    {
        juce::FileInputStream file (address.getLocalFile());
        return file.openedOk() ? readBody (file) : std::nullopt;
    }

    {
        const std::scoped_lock hold (streamLock);
        if (cancelled)
            return {};
        stream = std::make_unique<juce::WebInputStream> (address, false);
        stream->withConnectionTimeout (kConnectTimeoutMs).withNumRedirectsToFollow (kMaxRedirects);
    }

    auto body = download();

    const std::scoped_lock hold (streamLock);
    stream.reset();
    return cancelled ? std::nullopt : body;
}

// A stream cancelled before it connects refuses to connect.
std::optional<juce::MemoryBlock> FeedRequest::download()
{
    if (! stream->connect (nullptr) || stream->getStatusCode() != 200)
        return {};

    return readBody (*stream);
}

std::optional<juce::String> FeedRequest::readVersion()
{
    const auto body = fetchBody();

    if (! body)
        return {};

    return versionFromFeed (body->getData(), body->getSize());
}
} // namespace services
} // namespace quillow
