/*
 * Draws the settings as rows on a panel and, in the same pass, appends the hit areas for them to
 * the frame. Row texts come from the stored settings through shownValue, which puts a forced text
 * in place of the stored one when eco mode or a missing GPU overrides it. Drawing changes no
 * setting: the stored values and the update state are read afresh each time.
 */
#include "screen/views/SettingsPage.h"

#include "model/Settings.h"
#include "model/UiKeys.h"
#include "render/Drawing.h"
#include "screen/ControlId.h"
#include "screen/views/Figure3D.h"
#include "services/UpdateCheck.h"

#include <cstring>

namespace quillow
{
namespace
{
constexpr juce::uint32 kWhite = 0xFFFFFFFF;
constexpr juce::uint32 kBadge = 0xFFFF3030;

const juce::String kLeft = juce::String::charToString (0x25C0);
const juce::String kRight = juce::String::charToString (0x25B6);

// Overrides name the setting as stored, then why it is forced: "OFF · ECO".
juce::String forced (const char* value, const char* reason)
{
    return juce::String (value) + " " + juce::String::charToString (0x00B7) + " " + reason;
}

// Compares the characters, since == on two const char pointers would compare addresses.
bool is (const char* key, const char* wanted)
{
    return std::strcmp (key, wanted) == 0;
}
} // namespace

SettingsPage::SettingsPage (const Settings& s, const services::UpdateCheck& u) : settings (s),
                                                                                 update (u) {}

juce::String SettingsPage::shownValue (const char* key, const juce::String& value, bool eco, bool noGpu)
{
    // The forced cases must come before the plain formatting, and eco comes before the missing
    // GPU: a 3D head under both reads "2D · ECO".
    if (eco && is (key, uiKey::crt))
        return forced ("OFF", "ECO");
    if (eco && is (key, uiKey::head))
        return forced ("2D", "ECO");
    if (eco && is (key, uiKey::fps))
        return forced ("15-30", "ECO");
    if (noGpu && is (key, uiKey::head) && Figure3D::isThreeD (value))
        return forced ("2D", "NO GPU");
    if (is (key, uiKey::pixels))
        return "X" + value;
    if (is (key, uiKey::fps))
        return value + " FPS";
    return value;
}

void SettingsPage::draw (const Frame& f, bool noGpu) const
{
    auto& canvas = f.canvas;
    const auto& colour = f.palette.colour;
    const auto hoverId = f.state.hoverId;

    f.hits.push_back ({ controlId::settingsBody, 27, 24, 266, 118 });

    // A plain panel: its frame never lights up.
    f.pan (27, 24, 266, 118, 'b', controlId::none);
    const auto t = f.hairline();
    if (266 - 2 * t > 0)
        canvas.rect (27 + t, 24 + t, 266 - 2 * t, 10, colour[7]);
    canvas.text ("SETTINGS", 32, 27, colour[13]);
    const juce::String note ("SAVED WITH YOUR PROJECT");
    // Subtracting the text's width right-aligns the note, so that it ends at x = 288.
    canvas.text (note, 288 - (float) canvas.tw (note), 27, colour[8]);

    const auto eco = settings.get (uiKey::eco) == "ON";
    for (int r = 0; r < Settings::numRows; ++r)
    {
        const auto& rw = Settings::row (r);
        // Rows are 11 units apart: row 2 has y = 60, so its band starts at 58 and the next row's
        // at 69, without a gap.
        const auto y = 38.0f + 11.0f * (float) r;
        const auto id = controlId::row (r), left = controlId::rowLeft (r), right = controlId::rowRight (r);

        // The arrows have ids of their own, so all three are tested to keep the row lit while the
        // pointer is on an arrow.
        if (hoverId == id || hoverId == left || hoverId == right)
        {
            canvas.rect (31, y - 2, 258, 11, colour[10]);
            canvas.text (kRight, 34, y + 1, colour[14]);
        }
        f.hits.push_back ({ id, 31, y - 2, 258, 11 });
        canvas.text (rw.label, 41, y + 1, colour[13]);

        const auto value = shownValue (rw.key, settings.get (rw.key), eco, noGpu);
        canvas.text (kLeft, 215, y + 1, hoverId == left ? kWhite : colour[15]);
        f.hits.push_back ({ left, 212, y - 2, 11, 11 });
        centred (canvas, value, 248, y + 1, colour[14]);
        canvas.text (kRight, 277, y + 1, hoverId == right ? kWhite : colour[15]);
        f.hits.push_back ({ right, 274, y - 2, 11, 11 });

        if (r == 0)
            swatches (f, y, settings.get (rw.key));
    }

    canvas.rect (31, 117, 258, 1.0f / (float) canvas.scale, colour[15]);
    versionRow (f);
}

void SettingsPage::swatches (const Frame& f, float y, const juce::String& chosen) const
{
    const auto t = f.hairline();
    for (int p = 0; p < (int) kPal.size(); ++p)
    {
        // Swatch 3 runs from x = 131 to 142 and swatch 4 starts at 145, a gap of 3; the hit area
        // is one unit wider than the swatch.
        const auto x = 89.0f + 14.0f * (float) p;
        f.canvas.rect (x, y - 1, 11, 7, kPal[(size_t) p].colour[0]);
        f.canvas.rect (x + 2, y + 1, 7, 3, kPal[(size_t) p].colour[7]);
        f.hits.push_back ({ controlId::swatch (p), x, y - 2, 12, 10 });
        // Matched by name: a stored value that no palette bears leaves every swatch without an
        // underline.
        if (chosen == kPal[(size_t) p].name)
            f.canvas.rect (x, y + 7, 11, t, f.palette.colour[14]);
    }
}

void SettingsPage::versionRow (const Frame& f) const
{
    auto& canvas = f.canvas;
    const auto& colour = f.palette.colour;
    const auto newer = update.available().first;
    const auto known = newer.isNotEmpty();
    const auto value = known ? newer + " AVAILABLE  " + kRight : juce::String ("UP TO DATE");

    if (known && f.state.hoverId == controlId::version)
    {
        canvas.rect (31, 129, 258, 10, colour[10]);
        canvas.text (kRight, 34, 132, colour[14]);
    }
    f.hits.push_back ({ controlId::version, 31, 129, 258, 10 });
    canvas.text ("VERSION " JucePlugin_VersionString, 41, 132, colour[13]);

    const auto w = (float) canvas.tw (value);
    if (known)
    {
        // The value ends at x = 285 and the badge sits to its left. For w = 100 the badge covers
        // 173 to 181, its mark is centred on 177 and the text starts at 185.
        canvas.rect (273 - w, 130, 8, 9, kBadge);
        centred (canvas, "!", 277 - w, 132, kWhite);
    }
    canvas.text (value, 285 - w, 132, colour[known ? 14 : 15]);
}
} // namespace quillow
