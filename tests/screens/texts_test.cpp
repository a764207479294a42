// The tool that makes the screens' GBK texts from screens/texts.txt stops at a text it cannot
// make. (That the texts are the game's bytes is surface_test.cpp's Texts test.)
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>

namespace {

// What the tool says, and whether it wrote its headers, for a texts file of one line.
struct ToolRun {
    int status = -1;
    std::string said;
    bool wrote = false;
};

ToolRun RunTool(const std::string& line) {
    std::filesystem::path dir = testing::TempDir();
    std::filesystem::path source = dir / "texts_test.txt";
    std::filesystem::path texts = dir / "texts_test.h";
    std::filesystem::path characters = dir / "texts_test_characters.h";
    std::filesystem::path said = dir / "texts_test_said.txt";
    std::filesystem::remove(texts);
    std::filesystem::remove(characters);
    std::ofstream(source) << "// a comment for the header\ntext fine \"扣50分!\"\n" << line << "\n";
    std::string command = std::string("'") + VOD_MAKE_TEXTS + "' '" + source.string() + "' '" +
                          texts.string() + "' '" + characters.string() + "' 2>'" + said.string() +
                          "'";
    ToolRun run;
    int status = std::system(command.c_str());
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ostringstream text;
    text << std::ifstream(said).rdbuf();
    run.said = text.str();
    run.wrote = std::filesystem::exists(texts) || std::filesystem::exists(characters);
    return run;
}

// A text the game cannot draw as GBK never becomes bytes: the build stops at its line.
TEST(TextsTool, StopsAtTheLineOfAFault) {
    struct Case {
        const char* line;
        const char* said;
    };
    const Case cases[] = {
        {"text korean \"한\"", "texts_test.txt:3: \"한\" is not a GBK character\n"},
        {"text fine \"again\"", "texts_test.txt:3: fine is already given on line 2\n"},
        {"text quoted \"a \"b\"\"",
         "texts_test.txt:3: a text holds no double quote, backslash or control character\n"},
        {"txt typo \"a\"", "texts_test.txt:3: expected a text (text NAME \"...\"), a face "
                           "(face NAME \"...\"), a comment or a blank line\n"},
    };
    for (const Case& c : cases) {
        ToolRun run = RunTool(c.line);
        EXPECT_EQ(run.status, 1) << c.line;
        EXPECT_EQ(run.said, c.said) << c.line;
        EXPECT_FALSE(run.wrote) << c.line;
    }
    ToolRun fine = RunTool("face named \"楷书\"");
    EXPECT_EQ(fine.status, 0) << fine.said;
    EXPECT_TRUE(fine.wrote);
}

} // namespace
