// glimmerbox-cli tracks as a user runs it: the listing, KML output, and files it cannot read.
#include <gtest/gtest.h>

#include <string>

#include "support/TestSupport.h"

namespace {

// Result of one run: status stays -1 until RunCommand answers, out holds stdout, and err holds
// what stderr wrote into its file.
struct sRun {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs the tool with its own data folder; stderr is captured beside stdout.
sRun Tracks(const std::string& args, const std::string& home) {
  sRun r;
  // RunCommand captures only stdout into r.out, so stderr is sent to a file in the run's own
  // folder and read back after the process ends.
  const std::string err = home + "/stderr.txt";
  // args is pasted into the shell line unquoted, so callers must single-quote each path
  // themselves; Fixture and the tests do so.
  r.status = testsupport::RunCommand(
      "GLIMMERBOX_HOME='" + home + "' '" + std::string(GLIMMERBOX_CLI) + "' tracks " + args + " 2>'" + err + "'",
      &r.out);
  r.err = testsupport::ReadFile(err);
  return r;
}

// The path comes back wrapped in single quotes so the shell keeps a fixture path with spaces as
// one argument.
std::string Fixture(const std::string& name) { return "'" + testsupport::FixturesDir() + "/tracks/" + name + "'"; }

TEST(TracksCommand, ListsTracksMarksAndOverlaysInFileOrder) {
  const std::string home = testsupport::MakeTempDir("cli_tracks_list");
  const sRun r = Tracks(Fixture("balloon-styles.kml") + " " + Fixture("ground-overlay.kmz"), home);
  ASSERT_EQ(r.status, 0) << r.err;
  // The output is one tab-separated row per item. A mark row has two coordinates with nine
  // decimals and a name. A track row has a name ("-" when there is none), a point count, and first
  // and last times ("-" when absent). An overlay row has two latitudes, two longitudes (larger
  // first) and the path of its image, unpacked into the data folder under GpsTracks/<archive
  // name>/img.
  EXPECT_EQ(r.out,
            "mark\t45.756300000\t14.358200000\tBoat house\n"
            "mark\t45.760100000\t14.364700000\tBridge & mill\n"
            "track\t-\t4\t-\t-\n"
            "track\tRecorded\t3\t2024-05-18T09:12:00Z\t2024-05-18T09:17:05Z\n"
            "overlay\t45.765000000\t45.750000000\t14.375000000\t14.350000000\t" +
                home + "/GpsTracks/ground-overlay/img/overlay.jpg\n")
      << r.err;
}

TEST(TracksCommand, WritesKmlThatReadsBackToTheSameTracks) {
  const std::string home = testsupport::MakeTempDir("cli_tracks_kml");
  const sRun first = Tracks("--kml '" + home + "/out.kml' " + Fixture("cerknicko-jezero.gpx"), home);
  ASSERT_EQ(first.status, 0) << first.err;
  ASSERT_EQ(testsupport::RunCommand("xmllint --noout '" + home + "/out.kml'"), 0);
  const sRun second = Tracks("'" + home + "/out.kml'", home);
  ASSERT_EQ(second.status, 0) << second.err;
  // Waypoints without a description are no placemarks in KML; the tracks come back whole.
  std::string tracksOnly;
  // Walks the first listing one line at a time. Each line ends in a newline, so end is one past
  // it. Only rows starting with "track\t" are kept, because marks do not all survive the KML round
  // trip.
  for (size_t at = 0; at < first.out.size();) {
    const size_t end = first.out.find('\n', at) + 1;
    if (first.out.compare(at, 6, "track\t") == 0) tracksOnly += first.out.substr(at, end - at);
    at = end;
  }
  EXPECT_FALSE(tracksOnly.empty());
  // Only a prefix of the second listing is compared: the tracks must come first and match exactly,
  // and whatever follows them is not checked.
  EXPECT_EQ(second.out.substr(0, tracksOnly.size()), tracksOnly);
}

TEST(TracksCommand, FilesThatCannotBeReadAreNamedWithTheReason) {
  const std::string home = testsupport::MakeTempDir("cli_tracks_bad");
  testsupport::WriteFile(home + "/notes.txt", "hello");
  testsupport::WriteFile(home + "/broken.gpx", "not markup");
  // A JPEG under a .kml name: the extension picks the KML reader, which then fails at the XML
  // step.
  testsupport::CopyFixture("jpeg/hopper.jpg", home + "/photo.kml");
  const sRun r = Tracks("'" + home + "/notes.txt' " + Fixture("opentracks.kml") + " '" + home + "/broken.gpx' '" +
                            home + "/missing.kml' '" + home + "/photo.kml'",
                        home);
  // Status 1 means some files failed while others were read: opentracks.kml is still listed
  // between the failing files.
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "track\tWurmlinger Kapelle\t2\t2021-03-02T09:30:40Z\t2021-03-02T09:30:41Z\n");
  EXPECT_NE(r.err.find(home + "/notes.txt: cannot be read: it is not a track or map overlay"), std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find(home + "/broken.gpx: cannot be read: it is not a GPX file"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(home + "/missing.kml: cannot be read: the file does not exist"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(home + "/photo.kml: cannot be read: it is not a KML file (it cannot be read as XML)"),
            std::string::npos)
      << r.err;
}

TEST(TracksCommand, UsageErrorsReadNothing) {
  const std::string home = testsupport::MakeTempDir("cli_tracks_usage");
  // Four usage errors: no files, --kml without a path, an unknown option, and --kml with two input
  // files. Each must answer status 2 and the usage text, and print nothing on stdout.
  for (const std::string& args :
       {std::string(""), std::string("--kml"), std::string("--bogus x.gpx"),
        "--kml '" + home + "/o.kml' " + Fixture("fells_loop.gpx") + " " + Fixture("opentracks.kml")}) {
    const sRun r = Tracks(args, home);
    EXPECT_EQ(r.status, 2) << args;
    EXPECT_NE(r.err.find("usage: glimmerbox-cli tracks"), std::string::npos) << args;
    EXPECT_TRUE(r.out.empty()) << args;
  }
  // The two-input --kml case is refused before any output file is written.
  EXPECT_FALSE(testsupport::FileExists(home + "/o.kml"));
}

}  // namespace
