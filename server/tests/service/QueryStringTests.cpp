// Query strings as the game escapes them: "+" a space, "%hh" a byte; pairs joined by "&".
#include <gtest/gtest.h>

#include "service/QueryString.h"

namespace {

using rbserver::decodeQueryComponent;
using rbserver::parseQuery;

// Hex digits are taken in either case, as "%41%4a%4A" gives "AJJ", and decoding runs once only, so
// "100%25" ends as "100%".
TEST(QueryString, ComponentsAreDecodedAsTheGameEscapesThem) {
    const std::pair<const char*, const char*> decoded[] = {
        {"a+b%2fc", "a b/c"}, {"100%25", "100%"}, {"Tom+%26+Ann", "Tom & Ann"}, {"%41%4a%4A", "AJJ"},
        {"%0d%0a%09", "\r\n\t"}, {"", ""}, {"-._~*()", "-._~*()"}, {"%e2%82%ac", "\xe2\x82\xac"},
    };
    for (const auto& [raw, text] : decoded) EXPECT_EQ(decodeQueryComponent(raw), std::string{text}) << raw;
    // A percent sign must be followed by two hex digits. "%%41" fails at its first sign, and one
    // bad escape refuses the whole component instead of leaving it in as it came.
    for (const char* malformed : {"%", "%4", "%zz", "%%41", "a%g1", "%1"})
        EXPECT_EQ(decodeQueryComponent(malformed), std::nullopt) << malformed;
}

TEST(QueryString, PairsAreSplitInOrderAndEmptyOnesSkipped) {
    // Splitting comes before decoding, and at the first "=" only: "k=x=y" keeps "x=y" as its
    // value. A repeated key stays twice, in order.
    const auto pairs = parseQuery("b=2&a=1&&a=3&flag&=v&k=x=y&+=+");
    ASSERT_TRUE(pairs);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"b", "2"}, {"a", "1"}, {"a", "3"}, {"flag", ""}, {"", "v"}, {"k", "x=y"}, {" ", " "}};
    // The size has to match first, or the loop would index past the end of the pairs.
    ASSERT_EQ(pairs->size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ((*pairs)[i].key, expected[i].first) << i;
        EXPECT_EQ((*pairs)[i].value, expected[i].second) << i;
    }
    EXPECT_TRUE(parseQuery("")->empty());
    EXPECT_TRUE(parseQuery("&&&")->empty());
    EXPECT_EQ(parseQuery("a=1&b=%2"), std::nullopt) << "one bad escape spoils the query";
    EXPECT_EQ(parseQuery("%zz=1"), std::nullopt);
}

}  // namespace
