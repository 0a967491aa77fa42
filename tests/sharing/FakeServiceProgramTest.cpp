// The stand-in service as a program, as tests that drive the real program start it: it reads its
// scenario, prints its port, records each request and ends on SIGTERM.
#include "sharing/Photozou.h"
#include "support/FakePhotoService.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The program started with arguments; its first output line read.
struct TServiceProcess {
  // Stays -1 when the pipe or the fork fails and returns to -1 once Stop has waited for the child,
  // so the destructor can call Stop again without harm.
  pid_t pid = -1;
  std::string firstLine;
  // Blocks until the child has printed a whole line or closed its output, so the port is known
  // when the constructor returns.
  TServiceProcess(const std::string& scenario, const std::string& record) {
    int out[2];
    if (pipe(out) != 0) return;
    pid = fork();
    if (pid == 0) {
      dup2(out[1], STDOUT_FILENO);
      close(out[0]);
      close(out[1]);
      execl(QB_FAKE_PHOTO_SERVICE, QB_FAKE_PHOTO_SERVICE, "--port", "0", "--scenario", scenario.c_str(), "--record",
            record.c_str(), "--lifetime", "120", static_cast<char*>(nullptr));
      // Reached only when execl fails. _exit leaves at once, without running the exit handlers or
      // flushing the output buffers copied from the test process.
      _exit(127);
    }
    // The parent gives up its own write end, or the read below would never see the end of the
    // output if the child died before printing a line.
    close(out[1]);
    char c;
    while (read(out[0], &c, 1) == 1 && c != '\n') firstLine += c;
    close(out[0]);
  }
  // Ends the program; its exit status.
  int Stop() {
    // kill with 0 or -1 would signal a whole group of processes, so no signal is sent without a
    // child.
    if (pid <= 0) return -1;
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    pid = -1;
    return status;
  }
  ~TServiceProcess() { Stop(); }
};

TEST(FakeServiceProgram, ServesItsScenarioAndRecordsEachRequest) {
  TTempDir dir;
  // The first album rule answers once, so the second album request falls to the rule after it.
  // That one writes its block three times, with {n} running from 1 to 3.
  WriteTestFile(dir.File(u"scenario.txt"),
                "# sign-in, then an album list that fails\n"
                "first-photo-id 7\n"
                "rule GET /rest/nop status=200\n"
                "<rsp stat=\"ok\">\n  <user_id>{photo_id}</user_id>\n</rsp>\n"
                "end\n"
                "rule GET /rest/photo_album status=500 times=1\n"
                "end\n"
                "# then a list of three albums made as it is sent, a few bytes at a time\n"
                "rule GET /rest/photo_album repeat=3 trickle=4000\n"
                "<rsp><info>{repeat}<album><album_id>{n}</album_id><name>a{n}</name><description/><perm_type>allow"
                "</perm_type><perm_type2>net</perm_type2><order_type>date</order_type><photo_num>0</photo_num>"
                "<perm_msg/><upload_email/></album>{/repeat}</info></rsp>\n"
                "end\n");
  TServiceProcess service(StringToUtf8(dir.File(u"scenario.txt")), StringToUtf8(dir.File(u"record.txt")));
  ASSERT_GT(service.pid, 0);
  const int port = std::atoi(service.firstLine.c_str());
  // atoi gives 0 for a line that is no number, so an error message printed in place of the port
  // stops the test here and is shown.
  ASSERT_GT(port, 0) << service.firstLine;
  setenv("QUILTBOOK_SERVICE_API", ("http://127.0.0.1:" + std::to_string(port)).c_str(), 1);
  TPhotozou client;
  client.Email = u"a@b.jp";
  EXPECT_TRUE(client.CheckAccount());
  // The 7 comes from first-photo-id, put into the sign-in reply through {photo_id}.
  EXPECT_EQ(client.UserID, u"7");
  EXPECT_FALSE(client.GetAlbums());
  EXPECT_NE(client.LastError().find(u"500"), String::npos);
  ASSERT_TRUE(client.GetAlbums());
  ASSERT_EQ(client.Albums().Count(), 3);
  EXPECT_EQ(client.Albums().GetItem(2)->album_id, 3);
  EXPECT_EQ(client.Albums().GetItem(2)->name, u"a3");
  unsetenv("QUILTBOOK_SERVICE_API");
  // The program is stopped before its record is read, so nothing is still being written to the
  // file.
  const int status = service.Stop();
  // WIFEXITED tells a normal exit from a death by the signal itself: the program has to handle
  // SIGTERM and return 0.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

  std::ifstream in(StringToUtf8(dir.File(u"record.txt")));
  std::stringstream record;
  record << in.rdbuf();
  const std::string text = record.str();
  EXPECT_NE(text.find("request GET /rest/nop\n"), std::string::npos) << text;
  EXPECT_NE(text.find("request GET /rest/photo_album\n"), std::string::npos) << text;
  EXPECT_NE(text.find("header Cache-Control: no-cache\n"), std::string::npos) << text;
}

// The scenarios are parsed in the test process, without starting the program. Each one holds a
// single fault, so a case that does not throw points at the check that let it through.
TEST(FakeServiceProgram, RefusesAScenarioItCannotRead) {
  struct TCase {
    const char* name;
    const char* text;
  } cases[] = {
      {"unknown word", "serve GET /\nend\n"},
      {"rule without end", "rule GET /rest/nop\n<rsp/>\n"},
      {"bad number", "rule GET /rest/nop status=abc\nend\n"},
      {"unknown option", "rule GET /rest/nop colour=red\nend\n"},
      {"bad repeat", "rule GET /rest/nop repeat=many\nend\n"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::istringstream in(c.text);
    EXPECT_THROW(TFakePhotoService::ReadScenario(in), std::runtime_error);
  }
}

}  // namespace
