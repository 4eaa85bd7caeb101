/*
 * Tests the checks made on XML text before a reader gets it: how deep its elements nest, whether
 * its declaration is acceptable and whether its bytes are valid UTF-8. Each takes plain text and
 * answers yes or no.
 */
#include "services/XmlNesting.h"

#include <gtest/gtest.h>

using namespace quillow;

TEST (XmlNesting, CountsOnlyElementsThatStayOpen)
{
    // A self-closing element counts while it lasts, so <d/> inside a, b and c makes 4. Tags inside
    // attribute values, comments and CDATA do not count, which leaves the third row at 1.
    const struct
    {
        const char* xml;
        int deepest;
    } cases[] = {
        { R"(<?xml version="1.0"?><Quillow><PARAM id="wide" value="1"/><UI w="960"/></Quillow>)", 2 },
        { "<a><b><c></c></b><b><c><d/></c></b></a>", 4 },
        { R"(<a x="<b><c>" y='>'><!-- <b><c><d> --><![CDATA[<b><c>]]><!DOCTYPE q></a>)", 1 },
        { "<a><b><c>", 3 },   // unclosed
        { "</a></a><b>", 1 }, // stray closing tags do not go below zero
        { "plain text", 0 },
        { "", 0 },
    };

    for (const auto& c : cases)
    {
        // Together the two checks pin the depth: 4 is deeper than 3 but not deeper than 4. Depth 0
        // has no lower limit to try.
        if (c.deepest > 0)
        {
            EXPECT_TRUE (services::xmlNestsDeeperThan (c.xml, c.deepest - 1)) << c.xml;
        }
        EXPECT_FALSE (services::xmlNestsDeeperThan (c.xml, c.deepest)) << c.xml;
    }
}

TEST (XmlNesting, RefusesDeclarationsTheReaderCannotTake)
{
    // One declaration may stand at the start, even after white space. A later one, an unfinished
    // one or an encoding name with non-ASCII bytes is refused.
    const struct
    {
        const char* xml;
        bool unsafe;
    } cases[] = {
        { R"(<?xml version="1.0" encoding="UTF-8"?><Quillow/>)", false },
        { "\n  <?xml version=\"1.0\"?><Quillow/>", false },
        { "<Quillow a=\"&lt;?\"/>", false },
        { "<Quillow/>", false },
        { R"(<Quillow><PARAM id="wide" value="1<?xml version="1.0"?>"/></Quillow>)", true },
        { R"(<?xml version="1.0"?><Quillow/><?xml version="1.0"?>)", true },
        { "<?xml version=\"1.0\" encoding=\"\xe8\xe8\"?><Quillow/>", true },
        { "<?xml version=\"1.0\"", true },
    };

    for (const auto& c : cases)
        EXPECT_EQ (services::xmlHasUnsafeDeclaration (c.xml), c.unsafe) << c.xml;
}

TEST (XmlNesting, FindsBrokenUtf8Sequences)
{
    EXPECT_TRUE (services::isReadableUtf8 ("plain <a/> \xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xb5"));
    // The literal is split after \xca because the hex escape would otherwise take in the letters
    // "de" as further digits.
    for (const char* broken : { "w\xca"
                                "de",
                                "\xee\xee\xee\xee\" >", "end\xe2\x82", "\xff", "\x80" })
        EXPECT_FALSE (services::isReadableUtf8 (broken)) << broken;
}
