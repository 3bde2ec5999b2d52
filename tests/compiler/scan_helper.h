// Runs the scanner in-process over a source text and records what it returns.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace scantest {

struct token {
    int code;
    std::string text;
    int line; // vlx_yylineno after the token was scanned
};

struct scan_result {
    std::vector<token> tokens;
    std::string messages;      // everything the diagnostics printed
    std::string output;        // what was written into the output file
    int status = -1;           // exit status when the run ended, else -1
    int final_line = 0;
};

// Scans `source` to its end (code 0) or to the end of the run.
scan_result scan(const std::string &source);

// Scans the expanded source already open in vlx_yyin (after the driver built it).
scan_result scan_open_input();

std::string file_text(std::FILE *f);

} // namespace scantest
