/*
 * Checks the codecs against messages written out in hexadecimal, so that the wire format itself is
 * pinned and not just the agreement of encoder and decoder. Worked examples run in both
 * directions, tables of malformed messages name the exact error expected, and generated messages
 * cover long lists. Further tests hold the size helpers to the encoded size, views to the memory
 * of the message, and the debug forms to their exact text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bytes.hpp"
#include "hosts_ipc/codec.hpp"

namespace hosts_ipc {
namespace {

// Shared by the worked bytes and the flag test, which patches one octet of its encoding and so
// relies on this exact layout.
const Request one_set_one_line = Apply{{WireSet{"a", {WireLine{"x", true}}}}};

// The first case reads as version 00 01, kind 01, one set, name length 1 and "a", one line, flag
// 01, text length 1 and "x". Lengths count octets, not characters: "é" is written with length 2 as
// C3 A9.
TEST(RequestCodec, WorkedBytes) {
  struct Case {
    Request request;
    const char* bytes;
  };
  const std::vector<Case> cases = {
      {one_set_one_line, "00 01 01 00 00 00 01 00 00 00 01 61 00 00 00 01 01 00 00 00 01 78"},
      {FlushNameCache{}, "00 01 02"},
      {RemoveEverything{}, "00 01 03"},
      {Apply{}, "00 01 01 00 00 00 00"},
      {Apply{{WireSet{"", {}}}}, "00 01 01 00 00 00 01 00 00 00 00 00 00 00 00"},
      {Apply{{WireSet{"s", {WireLine{"", false}, WireLine{"é", true}}}}},
       "00 01 01 00 00 00 01 00 00 00 01 73 00 00 00 02 00 00 00 00 00 01 00 00 00 02 C3 A9"},
  };
  for (const auto& c : cases) {
    // Names the failing case by its bytes, as all cases share the same assertions.
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(encode_request(c.request), hex(c.bytes));
    // The temporary bytes are gone after this statement, which is fine because decode_request
    // returns owned strings.
    const auto decoded = decode_request(hex(c.bytes));
    // Must be an ASSERT, since the next line dereferences the result.
    ASSERT_TRUE(decoded.has_value()) << debug(decoded.error());
    EXPECT_EQ(*decoded, c.request);
  }
}

// The set index 67'108'864 is the greatest a message may carry and appears as 04 00 00 00. A
// refusal with no issues is valid and still writes its zero count.
TEST(ResponseCodec, WorkedBytes) {
  struct Case {
    Response response;
    const char* bytes;
  };
  const std::vector<Case> cases = {
      {Applied{}, "00 01 01"},
      {Unchanged{}, "00 01 02"},
      {NotUnderstood{}, "00 01 04"},
      {Refused{{Issue{0, 0, "x"}}}, "00 01 03 00 00 00 01 00 00 00 00 00 00 00 00 00 00 00 01 78"},
      {Refused{}, "00 01 03 00 00 00 00"},
      {Refused{{Issue{1, 3, ""}, Issue{67'108'864, 2, "y"}}},
       "00 01 03 00 00 00 02 00 00 00 01 00 00 00 03 00 00 00 00 04 00 00 00 00 00 00 02 00 00 00 01 79"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(encode_response(c.response), hex(c.bytes));
    const auto decoded = decode_response(hex(c.bytes));
    ASSERT_TRUE(decoded.has_value()) << debug(decoded.error());
    EXPECT_EQ(*decoded, c.response);
  }
}

// Ties issue_octets and refusal_head_octets to what encode_response writes. With no issues that is
// 7 octets: two of version, one of kind, four of count. An issue adds 12 and its reason, so the
// last case is 7 + 12 + 24 + 12 + 5 = 60, its second reason being two characters of 2 and 3
// octets.
TEST(ResponseCodec, RefusalSizesAreTheEncodedOctets) {
  const std::vector<Refused> cases = {
      Refused{},
      Refused{{Issue{0, 0, ""}}},
      Refused{{Issue{1, 3, "the line is not an entry"}, Issue{67'108'864, 2, "é\u3000"}}},
  };
  for (const auto& refused : cases) {
    std::size_t octets = refusal_head_octets;
    for (const auto& issue : refused.issues) octets += issue_octets(issue);
    EXPECT_EQ(encode_response(refused).size(), octets) << refused.issues.size() << " issues";
  }
}

// One malformed message in hexadecimal and the error it must give, used by the tables of both
// codecs.
struct Refusal {
  const char* bytes;
  DecodeError error;
};

// Which error wins depends on the order of checks, so a reordering in the reader shows up here. A
// count of 04 00 00 00 is at the limit and fails only when the first set is missing, as Truncated;
// 04 00 00 01 is refused at once as TooLong.
TEST(RequestCodec, RefusesBadBytes) {
  const std::vector<Refusal> cases = {
      {"", Truncated{}},
      {"00", Truncated{}},
      {"00 01", Truncated{}},
      {"00 02 02", UnknownVersion{2}},
      {"00 02", UnknownVersion{2}},  // the version is judged before the missing kind
      {"FF FF 01", UnknownVersion{0xFFFF}},
      {"00 01 09", UnknownKind{9}},
      {"00 01 00", UnknownKind{0}},
      {"00 01 04", UnknownKind{4}},
      {"00 01 02 00", Truncated{}},
      {"00 01 03 00", Truncated{}},
      // Apply: the body needs at least its set count.
      {"00 01 01", Truncated{}},
      {"00 01 01 00 00 00", Truncated{}},
      {"00 01 01 00 00 00 00 00", Truncated{}},  // a byte left over after zero sets
      // A set count above the limit, with nothing after it.
      {"00 01 01 04 00 00 01", TooLong{}},
      {"00 01 01 FF FF FF FF", TooLong{}},
      // A set count at the limit announces sets that are not there.
      {"00 01 01 04 00 00 00", Truncated{}},
      // Name length missing, above the limit, pointing past the end, not UTF-8.
      {"00 01 01 00 00 00 01 00 00", Truncated{}},
      {"00 01 01 00 00 00 01 04 00 00 01", TooLong{}},
      {"00 01 01 00 00 00 01 00 00 00 02 61", Truncated{}},
      {"00 01 01 00 00 00 01 00 00 00 01 FF 00 00 00 00", NotUtf8{}},
      {"00 01 01 00 00 00 01 00 00 00 02 C0 80 00 00 00 00", NotUtf8{}},     // overlong
      {"00 01 01 00 00 00 01 00 00 00 03 ED A0 80 00 00 00 00", NotUtf8{}},  // surrogate
      // Line count missing or above the limit.
      {"00 01 01 00 00 00 01 00 00 00 01 61 00 00", Truncated{}},
      {"00 01 01 00 00 00 01 00 00 00 01 61 04 00 00 01", TooLong{}},
      // A line needs its flag and its text length together.
      {"00 01 01 00 00 00 01 00 00 00 01 61 00 00 00 01 01 00 00 00", Truncated{}},
      {"00 01 01 00 00 00 01 00 00 00 01 61 00 00 00 01 01 04 00 00 01", TooLong{}},
      {"00 01 01 00 00 00 01 00 00 00 01 61 00 00 00 01 01 00 00 00 05 78", Truncated{}},
      {"00 01 01 00 00 00 01 00 00 00 01 61 00 00 00 01 01 00 00 00 01 80", NotUtf8{}},
      // A complete message followed by one more octet.
      {"00 01 01 00 00 00 01 00 00 00 01 61 00 00 00 01 01 00 00 00 01 78 00", Truncated{}},
      // An oversized length is refused before its missing octets are looked for.
      {"00 01 01 00 00 00 01 FF FF FF FF", TooLong{}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    const auto decoded = decode_request(hex(c.bytes));
    ASSERT_FALSE(decoded.has_value());
    // Variants compare by alternative and value, so a wrong version or kind number inside the
    // right error fails too.
    EXPECT_EQ(decoded.error(), c.error);
  }
}

// Kind 1 has no body here, unlike in a request, so one octet after it is a surplus. The oversized
// cases put 04 00 00 01 in the issue count, the set index, the line number and the reason length
// in turn.
TEST(ResponseCodec, RefusesBadBytes) {
  const std::vector<Refusal> cases = {
      {"", Truncated{}},
      {"00", Truncated{}},
      {"00 01", Truncated{}},
      {"00 00 01", UnknownVersion{0}},
      {"01 01 01", UnknownVersion{0x0101}},
      {"00 01 05", UnknownKind{5}},
      {"00 01 00", UnknownKind{0}},
      {"00 01 01 00", Truncated{}},
      {"00 01 02 00", Truncated{}},
      {"00 01 04 00 00", Truncated{}},
      {"00 01 03", Truncated{}},
      {"00 01 03 00 00 00", Truncated{}},
      {"00 01 03 04 00 00 01", TooLong{}},
      {"00 01 03 00 00 00 01", Truncated{}},
      {"00 01 03 00 00 00 01 04 00 00 01 00 00 00 00 00 00 00 00", TooLong{}},
      {"00 01 03 00 00 00 01 00 00 00 00 04 00 00 01 00 00 00 00", TooLong{}},
      {"00 01 03 00 00 00 01 00 00 00 00 00 00 00 00 04 00 00 01", TooLong{}},
      // Each field is judged as it is read: a line number above the limit is
      // found even when the reason length after it is missing.
      {"00 01 03 00 00 00 01 00 00 00 00 04 00 00 01", TooLong{}},
      {"00 01 03 00 00 00 01 00 00 00 00 00 00 00", Truncated{}},
      {"00 01 03 00 00 00 01 00 00 00 00 00 00 00 00 00 00 00 02 78", Truncated{}},
      {"00 01 03 00 00 00 01 00 00 00 00 00 00 00 00 00 00 00 01 FE", NotUtf8{}},
      {"00 01 03 00 00 00 01 00 00 00 00 00 00 00 00 00 00 00 01 78 78", Truncated{}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    const auto decoded = decode_response(hex(c.bytes));
    ASSERT_FALSE(decoded.has_value());
    EXPECT_EQ(decoded.error(), c.error);
  }
}

TEST(RequestCodec, AnyNonZeroFlagIsOnAndReencodesAsOne) {
  // 07 and 80 tell a test for non-zero apart from one that looks at the lowest or the highest bit
  // alone.
  for (const std::uint8_t flag : {0x01, 0x07, 0x80, 0xFF}) {
    auto bytes = hex("00 01 01 00 00 00 01 00 00 00 01 61 00 00 00 01 01 00 00 00 01 78");
    // The flag is at offset 16: 3 octets of header, 4 of set count, 4 of name length, 1 of name
    // and 4 of line count come before it.
    bytes[16] = flag;
    const auto decoded = decode_request(bytes);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(*decoded, one_set_one_line);
    // The encoder writes 1 for on whatever flag was read, so the expected bytes are put back to 1
    // before comparing.
    bytes[16] = 1;
    EXPECT_EQ(encode_request(*decoded), bytes);
  }
}

TEST(RequestCodec, RoundTripsManySetsAndLines) {
  Apply apply;
  for (int s = 0; s < 40; ++s) {
    // The name mixes a three-octet UTF-8 character, a line end and a backslash, all of which must
    // pass through unescaped.
    WireSet set{"set " + std::to_string(s) + " \xE2\x80\x94 \n\\", {}};
    // The step grows with the set, from 1500 lines in set 0 down to 38 in set 39. Set 0 exceeds
    // the decoder's reserve_limit of 1024, so its list has to grow while being read.
    for (int n = 0; n < 1500; n += 1 + s) {
      set.lines.push_back(
          {"10.0.0." + std::to_string(n % 256) + " h" + std::to_string(n) + ".test", n % 3 == 0});
    }
    apply.sets.push_back(std::move(set));
  }
  const Request request = apply;
  const auto decoded = decode_request(encode_request(request));
  ASSERT_TRUE(decoded.has_value());
  EXPECT_EQ(*decoded, request);
}

TEST(RequestCodec, DecodedInPlaceEveryTextIsTheSameOctetsWithinTheMessage) {
  Apply apply;
  for (int s = 0; s < 3; ++s) {
    WireSet set{"set " + std::to_string(s), {}};
    for (int n = 0; n < 4; ++n) set.lines.push_back({"10.0.0." + std::to_string(n) + " h.test", n % 2 == 0});
    apply.sets.push_back(std::move(set));
  }
  // An empty name and an empty text at the very end of the message, where the view starts one past
  // the last octet.
  apply.sets.push_back(WireSet{"", {WireLine{"", true}}});
  // Kept in a variable because the decoded views point into it; a temporary would leave them
  // dangling.
  const Bytes bytes = encode_request(apply);
  const auto decoded = decode_request_view(bytes);
  ASSERT_TRUE(decoded.has_value()) << debug(decoded.error());
  const auto* view = std::get_if<ApplyView>(&*decoded);
  ASSERT_NE(view, nullptr);
  const auto* first = reinterpret_cast<const char*>(bytes.data());
  const auto within = [&](std::string_view text) {
    // The end may equal the end of the message, which the empty last text needs. A copied string
    // would lie outside this range.
    return text.data() >= first && text.data() + text.size() <= first + bytes.size();
  };
  // Sizes are asserted before the loops, which index both sides by the same numbers.
  ASSERT_EQ(view->sets.size(), apply.sets.size());
  for (std::size_t s = 0; s < apply.sets.size(); ++s) {
    const auto& set = view->sets[s];
    EXPECT_EQ(set.name, apply.sets[s].name);
    EXPECT_TRUE(within(set.name)) << s;
    ASSERT_EQ(set.lines.size(), apply.sets[s].lines.size());
    for (std::size_t n = 0; n < set.lines.size(); ++n) {
      EXPECT_EQ(set.lines[n].text, apply.sets[s].lines[n].text);
      EXPECT_EQ(set.lines[n].on, apply.sets[s].lines[n].on);
      EXPECT_TRUE(within(set.lines[n].text)) << s << " " << n;
    }
  }
}

TEST(ResponseCodec, RoundTripsManyIssues) {
  Refused refused;
  // 3000 issues are more than the 1024 the decoder reserves, so this covers growth past the first
  // allocation.
  for (std::uint32_t i = 0; i < 3000; ++i) {
    // The reason starts with a four-octet character, so its length prefix differs from its
    // character count.
    refused.issues.push_back({i % 7, i, "reason \xF0\x9F\x99\x82 " + std::to_string(i)});
  }
  const Response response = refused;
  const auto decoded = decode_response(encode_response(response));
  ASSERT_TRUE(decoded.has_value());
  EXPECT_EQ(*decoded, response);
}

TEST(IssueDebugForm, NamesEveryFieldAndQuotesTheReason) {
  EXPECT_EQ(debug(Issue{1, 3, "x"}), R"(Issue { set_index: 1, line_number: 3, reason: "x" })");
  // The reason holds quotes, a backslash and a line end; the raw string shows each of them escaped
  // in the output.
  EXPECT_EQ(debug(Issue{0, 0, "say \"hi\"\\\n"}),
            R"(Issue { set_index: 0, line_number: 0, reason: "say \"hi\"\\\n" })");
  // The set index here is above max_count, which only encoding and decoding refuse: the debug form
  // prints any value.
  EXPECT_EQ(debug(Issue{4294967295u, 67108864, ""}),
            R"(Issue { set_index: 4294967295, line_number: 67108864, reason: "" })");
}

// Only the variants that carry a number show it in parentheses; the others are their bare name.
TEST(DecodeErrorDebugForm, NamesTheVariantAndItsValue) {
  EXPECT_EQ(debug(DecodeError{Truncated{}}), "Truncated");
  EXPECT_EQ(debug(DecodeError{UnknownVersion{2}}), "UnknownVersion(2)");
  EXPECT_EQ(debug(DecodeError{UnknownKind{9}}), "UnknownKind(9)");
  EXPECT_EQ(debug(DecodeError{NotUtf8{}}), "NotUtf8");
  EXPECT_EQ(debug(DecodeError{TooLong{}}), "TooLong");
}

}  // namespace
}  // namespace hosts_ipc
