/*
 * Drops the program name from the arguments and exits with runCli's code.
 */
#include "cli.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char **argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  return levelc::runCli(args, std::cout, std::cerr);
}
