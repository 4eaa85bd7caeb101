#include "services/UpdateCheck.h"

#include "services/UpdateWorker.h"
#include "services/VersionFeed.h"
#include "services/VersionOrder.h"

#include <string_view>

namespace quillow
{
namespace services
{
namespace
{
constexpr std::string_view kFeedUrl = QUILLOW_UPDATE_URL;
constexpr std::string_view kProductUrl = QUILLOW_PRODUCT_URL;
constexpr std::string_view kSitePrefix = QUILLOW_SITE_PREFIX;

static_assert (kFeedUrl.starts_with ("https://"), "the version feed must be fetched over HTTPS");
static_assert (kSitePrefix.starts_with ("https://"), "the maker's site must be an HTTPS address");
static_assert (kProductUrl.starts_with (kSitePrefix), "the product page must lie on the maker's site");

// A day, less one millisecond.
constexpr juce::int64 kCheckIntervalMs = 86399999;

// Testing aid: replaces the feed, checks at every begin and records nothing.
juce::String feedOverride()
{
    return juce::SystemStats::getEnvironmentVariable ("QL_UPDATE_URL", {});
}

juce::String nowAsText()
{
    return juce::String (juce::Time::currentTimeMillis());
}

// The one request of the process. Its destructor, run when the library is
// unloaded, ends a request still open.
UpdateWorker& processWorker()
{
    static UpdateWorker worker;
    return worker;
}

// Checkers alive in the process: when the last goes, so does the request.
std::atomic<int> liveCheckers { 0 };
} // namespace

std::shared_ptr<UpdateCheck::Shared> UpdateCheck::processShared()
{
    static const auto instance = std::make_shared<Shared>();
    return instance;
}

UpdateCheck::UpdateCheck() : UpdateCheck (juce::String (kFeedUrl.data()))
{
}

UpdateCheck::UpdateCheck (juce::String feedAddress) : feed (std::move (feedAddress))
{
    // Made before any checker, so that it is destroyed after every one.
    processWorker();
    ++liveCheckers;
}

// The last editor closing must not hold up the host's interface: the request
// is cancelled on the worker's own threads, and unloading joins them.
UpdateCheck::~UpdateCheck()
{
    if (--liveCheckers == 0)
        processWorker().cancel();
}

void UpdateCheck::begin (juce::PropertiesFile& settings, const juce::String&, const juce::String& version)
{
    const std::scoped_lock hold (lock);

    if (begun)
        return;

    begun = true;
    currentVersion = version;
    offer (settings.getValue ("updateVersion"));

    const auto override = feedOverride();
    const auto sinceLastCheck = juce::Time::currentTimeMillis() - settings.getValue ("updateChecked").getLargeIntValue();

    if (override.isNotEmpty() || sinceLastCheck < 0 || sinceLastCheck > kCheckIntervalMs)
        startWorker (override.isNotEmpty() ? override : feed);
}

void UpdateCheck::take (juce::PropertiesFile& settings)
{
    if (! shared->done)
        return;

    juce::String latest;
    {
        const std::scoped_lock hold (shared->mutex);
        latest = shared->latest;
        shared->done = false;
    }

    const std::scoped_lock hold (lock);
    offer (latest);

    if (feedOverride().isNotEmpty())
        return;

    // Other editors may have written the file since it was opened.
    settings.reload();
    settings.setValue ("updateChecked", nowAsText());
    settings.setValue ("updateVersion", latest);
    settings.removeValue ("updateUrl");
    settings.saveIfNeeded();
}

std::pair<juce::String, juce::String> UpdateCheck::available() const
{
    const std::scoped_lock hold (lock);

    if (isNewerVersion (availableVersion, currentVersion))
        return { availableVersion, pageUrl };

    return {};
}

void UpdateCheck::offer (const juce::String& version)
{
    // A settings file written before versions were bounded may hold any text.
    availableVersion = isWellFormedVersion (version) ? version : juce::String();
    pageUrl = version.isEmpty() ? juce::String() : juce::String (kProductUrl.data());
}

void UpdateCheck::startWorker (const juce::String& address)
{
    if (shared->running.exchange (true))
        return;

    const auto started = processWorker().start (juce::URL (address), [result = shared] (std::optional<juce::String> version) {
        if (version)
        {
            const std::scoped_lock hold (result->mutex);
            result->latest = *version;
            result->done = true;
        }

        result->running = false;
    });

    if (! started)
        shared->running = false;
}
} // namespace services
} // namespace quillow
