// A program that writes a list's image from the command line, for the test that kills it
// half-way: write_child LIST IMAGE TOOL.

#include <iostream>

#include "app/write_commands.h"

int main(int argc, char** argv) {
    if (argc != 4)
        return 2;
    tolvane::WriteImageCommand command;
    command.List = argv[1];
    command.Output = argv[2];
    command.Tool = argv[3];
    return tolvane::RunWriteImageCommand(command, std::cout, std::cerr);
}
