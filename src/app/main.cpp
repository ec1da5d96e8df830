/*
 * Hands the words after the program name and the standard streams to `runCli`, whose result
 * becomes the exit code.
 */
#include <iostream>
#include <string>
#include <vector>

#include "app/cli.hpp"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return sd::app::runCli(args, std::cin, std::cout, std::cerr);
}
