// The sound library's conformance suite in this process, against the backend it is linked with
// (VEXMOOR_SOUND_BACKEND names it): the call cases, each encoding, and, where the backend has
// output, the heard cases on a capture of OpenAL Soft's wave writer.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "tests/sound_contract/contract.h"
#include "tests/support/sound_files.h"

namespace {

// These stay empty until SetUp runs, which is after the parameter tables below have been read, so
// only test bodies may use them.
std::string Folder;
std::string CapturePath;
// Null until SetUp has found the backend, so each test asserts it before dereferencing.
const contract::Backend* Backend = nullptr;

class Fixtures : public ::testing::Environment {
 public:
  // Each ASSERT returns at once on failure, so later steps can rely on the earlier ones. The wave
  // writer is chosen here, before a test body can play anything.
  void SetUp() override {
    Backend = contract::FindBackend(VEXMOOR_SOUND_BACKEND);
    ASSERT_NE(Backend, nullptr);
    Folder = soundtest::MakeTempFolder();
    ASSERT_FALSE(Folder.empty());
    ASSERT_TRUE(contract::WriteFixtures(Folder));
    CapturePath = Folder + "/mix.wav";
    soundtest::UseWaveWriter(Folder, CapturePath);
  }
  void TearDown() override { std::filesystem::remove_all(Folder); }
};
// Initialising this variable registers the environment before the tests run. GoogleTest owns the
// object and deletes it, so nothing here may.
const auto* const Installed = ::testing::AddGlobalTestEnvironment(new Fixtures);

void ReportAll(const contract::Report& report) {
  // ADD_FAILURE does not end the test, so one run shows every check that failed.
  for (const std::string& failure : report.Failures) ADD_FAILURE() << failure;
}

class Calls : public ::testing::TestWithParam<contract::CallCase> {};
TEST_P(Calls, Hold) {
  ASSERT_NE(Backend, nullptr) << "the fixtures were not made";
  contract::Report report;
  GetParam().Run(Folder, *Backend, report);
  ReportAll(report);
}
INSTANTIATE_TEST_SUITE_P(Contract, Calls, ::testing::ValuesIn(contract::CallCases()),
                         [](const auto& param) { return std::string(param.param.Name); });

class Encodings : public ::testing::TestWithParam<contract::Fixture> {};
TEST_P(Encodings, Decode) {
  ASSERT_NE(Backend, nullptr) << "the fixtures were not made";
  contract::Report report;
  contract::DecodeEncoding(Folder, *Backend, GetParam(), report);
  ReportAll(report);
  // The skip comes after DecodeEncoding, so the refusal itself has been checked. A failure already
  // recorded outweighs the skip, and the test still counts as failed.
  if (const char* reason = contract::SkipReason(*Backend, GetParam().Encoding)) {
    GTEST_SKIP() << "refused, as it must be: " << reason;
  }
}
INSTANTIATE_TEST_SUITE_P(Contract, Encodings, ::testing::ValuesIn(contract::Encodings()),
                         [](const auto& param) {
                           std::string name = param.param.Name;
                           // GoogleTest accepts only letters, digits and underscores here:
                           // "tone.wav" would become "tone_wav". Names that differ only in
                           // punctuation would collide.
                           for (char& c : name) {
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name;
                         });

class Heard : public ::testing::TestWithParam<contract::HeardCase> {};
TEST_P(Heard, AsItShould) {
  ASSERT_NE(Backend, nullptr) << "the fixtures were not made";
  if (!Backend->Heard) GTEST_SKIP() << Backend->Name << " has no output to hear";
  GetParam().Play(Folder, *Backend);
  contract::Report report;
  // Heard cases share one capture path, so each is judged before the next one plays.
  GetParam().Judge(soundtest::ReadCapture(CapturePath), *Backend, report);
  ReportAll(report);
}
INSTANTIATE_TEST_SUITE_P(Contract, Heard, ::testing::ValuesIn(contract::HeardCases()),
                         [](const auto& param) { return std::string(param.param.Name); });

}  // namespace
