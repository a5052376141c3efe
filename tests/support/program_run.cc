#include "support/program_run.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <stdexcept>

extern char** environ;

namespace talvenmark::testing {

RunningProgram::RunningProgram(const std::filesystem::path& directory, const std::vector<std::string>& command) {
  std::vector<std::string> argvStrings = command;
  std::vector<char*> argv;
  for (std::string& argument : argvStrings) argv.push_back(argument.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, capture_.file("out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, capture_.file("err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
  int error = posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) throw std::runtime_error("cannot start " + argvStrings[0]);
}

ProgramRun RunningProgram::wait() {
  int waitStatus = 0;
  if (waitpid(pid_, &waitStatus, 0) != pid_) throw std::runtime_error("lost the program");
  ProgramRun run;
  run.status = WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : -1;
  run.out = readFile(capture_.file("out"));
  run.err = readFile(capture_.file("err"));
  return run;
}

ProgramRun runProgram(const std::filesystem::path& directory, const std::vector<std::string>& arguments) {
  std::vector<std::string> command = {TALVENMARK_BINARY};
  command.insert(command.end(), arguments.begin(), arguments.end());
  return RunningProgram(directory, command).wait();
}

}  // namespace talvenmark::testing
