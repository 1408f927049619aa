// quellaro-check-content: checks an app-info record (or a server content folder) the way the
// game reads it and prints every broken constraint, one per line.
#include <cstdio>
#include <string>

#include "tools/check-content/check_content.h"

namespace {

void usage(std::FILE* to) {
    std::fputs(
        "usage: quellaro-check-content FILE.json | SERVER_CONTENT_FOLDER\n"
        "  checks the app-info record (a folder: its app_info.json) with the game's own reader and\n"
        "  machine checker; prints every broken constraint on standard output, one per line,\n"
        "  naming world, city and field.\n"
        "  exit status: 0 all clean, 1 something is broken, 2 bad arguments or unreadable file.\n",
        to);
}

}  // namespace

int main(int argc, char** argv) {
    // Help that was asked for goes to standard output with status 0; the same text after a wrong
    // call goes to standard error with status 2.
    if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        usage(stdout);
        return 0;
    }
    // argc is tested first, so argv[1] is read only when there is one argument. "-x" is refused as
    // an option, while "-" alone passes as a path.
    if (argc != 2 || argv[1][0] == '\0' || (argv[1][0] == '-' && argv[1][1] != '\0')) {
        if (argc >= 2 && argv[1][0] == '-') std::fprintf(stderr, "quellaro-check-content: unknown option %s\n", argv[1]);
        else std::fprintf(stderr, "quellaro-check-content: give one record file or content folder\n");
        usage(stderr);
        return 2;
    }
    namespace cc = tools::check_content;
    const auto file = cc::recordFile(argv[1]);
    const auto loaded = cc::loadRecord(file);
    if (!loaded.record) {
        if (loaded.unreadable) {
            std::fprintf(stderr, "quellaro-check-content: %s\n", loaded.error.c_str());
            return 2;
        }
        // Text that is not JSON counts as a finding about the content, so it is printed where the
        // broken constraints go and ends with status 1.
        std::printf("%s\n", loaded.error.c_str());
        return 1;
    }
    const auto problems = cc::checkRecord(*loaded.record);
    for (const auto& p : problems) std::printf("%s\n", p.c_str());
    const int machines = cc::machineCount(*loaded.record);
    if (problems.empty()) {
        // The summary goes to standard error, so standard output holds nothing but problem lines
        // and stays empty for a record without problems.
        std::fprintf(stderr, "quellaro-check-content: %s: %d machines, all clean\n", file.c_str(), machines);
        return 0;
    }
    std::fprintf(stderr, "quellaro-check-content: %s: %zu broken constraint%s in %d machines\n", file.c_str(),
                 problems.size(), problems.size() == 1 ? "" : "s", machines);
    return 1;
}
