#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "service_channel/frame.hpp"

namespace service_channel {
namespace {

Bytes bytes(std::initializer_list<int> octets) {
  Bytes out;
  for (int octet : octets) out.push_back(static_cast<std::uint8_t>(octet));
  return out;
}

TEST(ServiceFrame, LaysOutLeadLengthFlagAndBytes) {
  EXPECT_EQ(encode_frame(Message{.payload = bytes({0, 1, 2})}), bytes({0xFE, 0, 0, 0, 3, 1, 0, 1, 2}));
  EXPECT_EQ(encode_frame(Message{.payload = Bytes{}}), bytes({0xFE, 0, 0, 0, 0, 1}));
  EXPECT_EQ(encode_frame(Message{}), bytes({0xFE, 0, 0, 0, 0, 0}));
}

TEST(ServiceFrame, APausingReaderKeepsOrSkipsEachBodyAndStaysInStep) {
  const Bytes first = encode_frame(Message{.payload = Bytes(100'000, 9)});
  const Bytes second = encode_frame(Message{.payload = bytes({4, 2})});
  Bytes stream = first;
  stream.insert(stream.end(), second.begin(), second.end());
  for (const bool skip : {true, false}) {
    FrameReader reader(true);
    std::vector<Message> read;
    std::vector<bool> skipped;
    std::size_t offset = 0;
    while (offset < stream.size()) {
      offset +=
          reader.feed(std::span(stream).subspan(offset, std::min<std::size_t>(777, stream.size() - offset)));
      if (reader.at_body()) {
        EXPECT_EQ(reader.body_length(), read.empty() ? 100'000u : 2u);
        // Only the first body is skipped.
        if (skip && read.empty()) {
          reader.skip_body();
        } else {
          reader.keep_body();
        }
      }
      if (reader.complete()) {
        skipped.push_back(reader.skipped());
        read.push_back(reader.take());
      }
    }
    ASSERT_EQ(read.size(), 2u) << skip;
    EXPECT_EQ(read[0].payload, skip ? std::nullopt : std::optional<Bytes>(Bytes(100'000, 9)));
    EXPECT_EQ(skipped, (std::vector<bool>{skip, false}));
    EXPECT_EQ(read[1].payload, bytes({4, 2}));
  }
}

// As the listener reads: headers and skipped bodies fed in pieces of no more
// than the frame lacks, a kept body straight into its message, with reads that
// fill only part of the room made.
TEST(ServiceFrame, ReceivesKeptBodiesStraightAndNeverReadsIntoTheNextFrame) {
  Bytes large(100'000);
  for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<std::uint8_t>(i * 13);
  const std::vector<Message> sent{Message{.payload = large}, Message{}, Message{.payload = bytes({4, 2})},
                                  Message{.payload = Bytes{}}};
  Bytes stream;
  for (const Message& message : sent) {
    const Bytes frame = encode_frame(message);
    stream.insert(stream.end(), frame.begin(), frame.end());
  }
  for (const bool skip_first : {false, true}) {
    for (const std::size_t piece : {std::size_t{1}, std::size_t{5}, std::size_t{4096}, std::size_t{65536}}) {
      FrameReader reader(true);
      std::vector<Message> read;
      std::size_t offset = 0;
      while (offset < stream.size()) {
        if (reader.receiving_body()) {
          const std::span<std::uint8_t> room = reader.body_room(piece);
          ASSERT_GT(room.size(), 0u);
          const std::size_t got = room.size() > 2 ? room.size() - 1 : room.size();
          std::copy_n(stream.begin() + static_cast<std::ptrdiff_t>(offset), got, room.begin());
          reader.body_arrived(got);
          offset += got;
        } else {
          // No more than the frame lacks, all of which it takes.
          ASSERT_GT(reader.lacking(), 0u);
          const std::size_t length = std::min({piece, reader.lacking(), stream.size() - offset});
          ASSERT_EQ(reader.feed(std::span(stream).subspan(offset, length)), length) << piece;
          offset += length;
        }
        if (reader.at_body()) {
          if (skip_first && read.empty()) {
            reader.skip_body();
          } else {
            reader.keep_body();
          }
        }
        if (reader.complete()) read.push_back(reader.take());
      }
      std::vector<Message> expected = sent;
      if (skip_first) expected[0].payload = std::nullopt;
      EXPECT_EQ(read, expected) << "pieces of " << piece << (skip_first ? ", the first skipped" : "");
      EXPECT_FALSE(reader.mid_frame());
    }
  }
}

TEST(ServiceFrame, ReadsBackWhateverPiecesTheBytesArriveIn) {
  Bytes large(200'000);
  for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<std::uint8_t>(i * 7);
  for (const Message& sent : {Message{}, Message{.payload = Bytes{}}, Message{.payload = large}}) {
    const Bytes frame = encode_frame(sent);
    for (std::size_t piece : {std::size_t{1}, std::size_t{5}, std::size_t{4096}, frame.size()}) {
      FrameReader reader;
      std::size_t offset = 0;
      while (offset < frame.size()) {
        ASSERT_FALSE(reader.complete());
        const std::size_t length = std::min(piece, frame.size() - offset);
        ASSERT_EQ(reader.feed(std::span(frame.data() + offset, length)), length);
        offset += length;
      }
      ASSERT_TRUE(reader.complete());
      EXPECT_EQ(reader.take(), sent) << "pieces of " << piece;
      EXPECT_FALSE(reader.mid_frame());
    }
  }
}

TEST(ServiceFrame, StopsAtTheEndOfOneFrameAndStartsTheNextAfterTake) {
  Bytes two = encode_frame(Message{.payload = bytes({9})});
  const Bytes second = encode_frame(Message{});
  two.insert(two.end(), second.begin(), second.end());
  FrameReader reader;
  const std::size_t used = reader.feed(two);
  EXPECT_EQ(used, 7u);
  EXPECT_EQ(reader.feed(std::span(two).subspan(used)), 0u) << "nothing is taken before the frame is";
  EXPECT_EQ(reader.take(), Message{.payload = bytes({9})});
  EXPECT_EQ(reader.feed(std::span(two).subspan(used)), second.size());
  EXPECT_EQ(reader.take(), Message{});
}

TEST(ServiceFrame, RefusesWhatIsNotAFrameAtTheFirstOctetThatShowsIt) {
  struct Case {
    const char* what;
    Bytes input;
    FrameReader::Fault fault;
    std::size_t used;
  };
  const std::string text = "{\"payload\": 1}\n";
  const Case cases[] = {
      {"text", Bytes(text.begin(), text.end()), FrameReader::Fault::BadLead, 1},
      {"a version-1 request without a frame", bytes({0, 1, 2}), FrameReader::Fault::BadLead, 1},
      {"one octet over 16 MiB", bytes({0xFE, 0x01, 0, 0, 1, 1}), FrameReader::Fault::TooLarge, 5},
      {"the largest length", bytes({0xFE, 0xFF, 0xFF, 0xFF, 0xFF}), FrameReader::Fault::TooLarge, 5},
      {"flag 2", bytes({0xFE, 0, 0, 0, 0, 2}), FrameReader::Fault::BadFlag, 6},
      {"bytes behind flag 0", bytes({0xFE, 0, 0, 0, 1, 0, 7}), FrameReader::Fault::BadFlag, 6},
  };
  for (const Case& c : cases) {
    FrameReader reader;
    EXPECT_EQ(reader.feed(c.input), c.used) << c.what;
    EXPECT_EQ(reader.fault(), c.fault) << c.what;
    EXPECT_FALSE(reader.complete()) << c.what;
    EXPECT_EQ(reader.feed(c.input), 0u) << c.what << ": a broken reader takes nothing more";
  }
}

TEST(ServiceFrame, SixteenMebibytesIsTheLargestFrame) {
  FrameReader reader;
  const Bytes header = bytes({0xFE, 0x01, 0, 0, 0, 1});
  EXPECT_EQ(reader.feed(header), header.size());
  EXPECT_EQ(reader.fault(), FrameReader::Fault::None);
  EXPECT_TRUE(reader.mid_frame());
}

}  // namespace
}  // namespace service_channel
