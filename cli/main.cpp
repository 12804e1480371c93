// The command-line program: the three tools over batches of inputs. See
// cli/program.h and the manual page cli/gavrel-cli.1.
#include "cli/platform_console.h"
#include "cli/program.h"

int main(int argc, char** argv) {
  gavrel::cli::PrepareStandardStreams();
  gavrel::cli::ProgramArguments arguments(argc, argv);
  return gavrel::cli::RunProgram(arguments.Count(), arguments.Values());
}
