// Runs a program (no shell) with its standard output into a file and
// prints the program's peak resident memory in KiB. Kept small, so that the
// peak it reports is the program's own: a child's peak counts the memory of
// the process it was started from until it runs the program.
//
//     bench_peak_rss OUTPUT PROGRAM [ARGUMENT...]
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char** environ;

int main(int argc, char** argv)
{
  if (argc < 3)
    return 2;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, argv[1], O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  int status = 0;
  struct rusage usage = {};
  if (posix_spawnp(&pid, argv[2], &actions, nullptr, argv + 2, environ) != 0 || wait4(pid, &status, 0, &usage) != pid)
    return 1;
  fprintf(stderr, "%ld\n", usage.ru_maxrss);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
