// The command-line program: the three tools over batches of inputs. See
// cli/program.h and the manual page cli/gavrel-cli.1.
#include "cli/program.h"

int main(int argc, char** argv) { return gavrel::cli::RunProgram(argc, argv); }
