#pragma once
// Runs a glimmerbox-cli command in process, as Main does, and keeps what it printed: the command
// tests call the commands directly rather than through the program.
#include <cstdio>
#include <string>
#include <vector>

struct sCommandRun {
  int status = -1;
  std::string out;
  std::string err;
};

inline std::string ReadBackAndClose(std::FILE* f) {
  std::string text;
  std::rewind(f);
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
  std::fclose(f);
  return text;
}

using tCommandFn = int (*)(int, char**, std::FILE*, std::FILE*);

inline sCommandRun RunCliCommand(tCommandFn command, std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  sCommandRun r;
  r.status = command(static_cast<int>(argv.size()), argv.data(), out, err);
  r.out = ReadBackAndClose(out);
  r.err = ReadBackAndClose(err);
  return r;
}
