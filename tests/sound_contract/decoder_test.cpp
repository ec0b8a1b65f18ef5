// The decoder of the backend this process links, on the WAV files whose data length says "to the
// end": it reads the same frames as the file whose length is written in.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/sound_backend.h"
#include "tests/sound_contract/contract.h"
#include "tests/support/sound_files.h"

namespace {

using namespace snd;

struct Decoded {
  FMOD_RESULT Opened = FMOD_ERR_FORMAT;
  backend::DecoderInfo Info;
  std::vector<std::int16_t> Samples;
};

Decoded Decode(const std::string& path) {
  Decoded d;
  backend::Decoder* decoder = nullptr;
  d.Opened = backend::OpenDecoder(path.c_str(), &decoder, &d.Info);
  if (d.Opened != FMOD_OK) return d;
  constexpr std::int64_t Piece = 4096;
  std::vector<std::int16_t> piece(static_cast<std::size_t>(Piece * d.Info.Channels));
  for (std::int64_t got; (got = backend::ReadDecoder(decoder, piece.data(), Piece)) > 0;) {
    d.Samples.insert(d.Samples.end(), piece.begin(), piece.begin() + got * d.Info.Channels);
  }
  backend::CloseDecoder(decoder);
  return d;
}

TEST(Decoder, ADataLengthOfAllOnesReadsToTheEndOfTheFile) {
  const std::string folder = soundtest::MakeTempFolder();
  ASSERT_FALSE(folder.empty());
  ASSERT_TRUE(contract::WriteFixtures(folder));
  const Decoded written = Decode(folder + "/tone.wav");
  const Decoded ones = Decode(folder + "/length-ones.wav");
  // libsndfile's own count of the frames written, stereo as it reads them.
  const std::size_t frames = soundtest::ReadSound(folder + "/tone.wav").size() / 2;
  std::filesystem::remove_all(folder);
  ASSERT_EQ(written.Opened, FMOD_OK);
  ASSERT_EQ(ones.Opened, FMOD_OK);
  EXPECT_EQ(ones.Info.Rate, written.Info.Rate);
  EXPECT_EQ(ones.Info.Channels, written.Info.Channels);
  EXPECT_EQ(ones.Info.Frames, written.Info.Frames);
  ASSERT_GT(frames, 0u);
  EXPECT_EQ(written.Info.Frames, static_cast<std::int64_t>(frames));
  EXPECT_EQ(written.Samples.size(), frames);
  EXPECT_EQ(ones.Samples, written.Samples);
}

}  // namespace
