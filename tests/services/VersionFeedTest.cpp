/*
 * Feeds raw bodies to versionFromFeed and compares the three kinds of outcome: a version, an empty
 * string or nothing. Nothing means that the body was refused as a whole, for its syntax, nesting,
 * long numbers or broken bytes. An empty string means that the body was readable but its version
 * was not acceptable.
 */
#include "services/VersionFeed.h"

#include <gtest/gtest.h>

#include <string>

using namespace quillow;

// Bodies as the network delivers them, bytes and all.
TEST (VersionFeed, ReadsAVersionOnlyFromAWellFormedShallowObject)
{
    // The outer object is the first level, so nested (32) adds 31 arrays and nested (33) adds 32.
    // Depth must be at least 1.
    const auto nested = [] (int depth) {
        return std::string (R"({ "quillow": "1.2.0", "a": )") + std::string ((size_t) depth - 1, '[')
               + std::string ((size_t) depth - 1, ']') + " }";
    };
    // An array, so that sizeof sees past the zero byte in the middle; the row subtracts 1 for the
    // terminator.
    const char zeroByte[] = "{ \"quillow\": \"1.2.0\"\0 }";
    // The longest accepted version has nine one-digit parts, five two-digit parts and 13 dots: 9 +
    // 10 + 13 = 32 characters.
    const struct
    {
        const char* name;
        std::string body;
        std::optional<juce::String> version;
    } cases[] = {
        { "plain", R"({ "quillow": "1.2.0" })", juce::String ("1.2.0") },
        { "nested 32 deep", nested (32), juce::String ("1.2.0") },
        { "nested 33 deep", nested (33), std::nullopt },
        { "brackets inside strings", R"({ "a": "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[\"{{", "quillow": "1.2.0" })", juce::String ("1.2.0") },
        { "cut short", R"({ "quillow": "1.2)", std::nullopt },
        { "numbers of 9 digits", R"({ "n": [999999999.999999999e999999999], "quillow": "1.2.0" })", juce::String ("1.2.0") },
        { "a number of 10 digits", R"({ "n": 9999999999, "quillow": "1.2.0" })", std::nullopt },
        { "an exponent of 10 digits", R"({ "n": 1E1111111111, "quillow": "1.2.0" })", std::nullopt },
        { "a minus sign before a string", R"({ "n": - "99999999999", "quillow": "1.2.0" })", std::nullopt },
        { "nesting hidden behind a quote in single quotes", "{ \"s\": '\"', \"n\": \"x\", \"a\": " + std::string (40, '[') + std::string (40, ']') + " }", std::nullopt },
        { "digits in a string", R"({ "quillow": "1.2.0", "n": "99999999999999999999999" })", juce::String ("1.2.0") },
        { "invalid UTF-8", "{ \"quillow\": \"1.2.0\", \"a\": \"\xc3\x28\" }", std::nullopt },
        { "a multi-byte character cut short", "{ \"quillow\": \"1.2.0\" }\xe2\x82", std::nullopt },
        { "a zero byte", std::string (zeroByte, sizeof (zeroByte) - 1), std::nullopt },
        { "32 characters", R"({ "quillow": "1.2.3.4.5.6.7.8.9.10.11.12.13.14" })", juce::String ("1.2.3.4.5.6.7.8.9.10.11.12.13.14") },
        { "33 characters", R"({ "quillow": "1.2.3.4.5.6.7.8.9.10.11.12.13.145" })", juce::String() },
        { "empty", "", std::nullopt },
    };

    // The size is passed along with the data, so a zero byte does not end the body early.
    for (const auto& c : cases)
        EXPECT_EQ (services::versionFromFeed (c.body.data(), c.body.size()), c.version) << c.name;
}
