// SPDX-License-Identifier: GPL-3.0-or-later
// Files of the earlier Windows program (Shift_JIS) and of this program (UTF-8) with every
// kind of name, reading and title, made up by japanese_corpus.cpp, must read as what they
// hold. Many short lines are well-formed in both encodings, so a file that is read in the
// wrong one still decodes "cleanly", into other text. KURENAI_ENCODING_CORPUS=large runs
// a corpus ten times the size (scripts/fuzz-storage does).
#include "japanese_corpus.h"
#include "storage/text_encoding.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

CorpusSize Size()
{
    CorpusSize size;
    if (const char* env = std::getenv("KURENAI_ENCODING_CORPUS"); env && std::string(env) == "large") {
        size.partnersPerKanji = 5;
        size.kanaWordsPerLength = 3000;
        size.files = 200000;
        size.halfWidthTriples = true;
    }
    return size;
}

struct Corpus {
    std::vector<std::string> shiftJis, utf8;
};

const Corpus& TheCorpus()
{
    static const Corpus corpus = [] {
        const CorpusSize size = Size();
        Corpus c;
        c.shiftJis = MakeCorpusFiles(MakeCorpusTexts(size), size);
        for (const std::string& file : c.shiftJis)
            c.utf8.push_back(ShiftJisToUtf8(file));
        return c;
    }();
    return corpus;
}

// Counts files that do not read as `expected`, and shows the first few.
class Misreads {
public:
    void Check(const std::string& bytes, const std::string& expected, TextEncoding encoding)
    {
        ++files_;
        const DecodedText d = DecodeProfileText(bytes);
        if (d.utf8 == expected && d.encoding == encoding)
            return;
        if (++count_ <= 5)
            examples_ += "\n  " + expected + "  read as  " + d.utf8;
    }
    std::size_t Count() const { return count_; }
    std::string Report() const { return std::to_string(count_) + " of " + std::to_string(files_) + examples_; }

private:
    std::size_t files_ = 0, count_ = 0;
    std::string examples_;
};

TEST(EncodingCorpus, EveryFileReadsAsWhatItHoldsInEitherEncoding)
{
    const Corpus& corpus = TheCorpus();
    ASSERT_GT(corpus.shiftJis.size(), 50000u);
    Misreads fromShiftJis, fromUtf8;
    for (std::size_t i = 0; i < corpus.shiftJis.size(); ++i) {
        const std::string& utf8 = corpus.utf8[i];
        ASSERT_FALSE(utf8.empty()) << "the corpus holds no Shift_JIS: " << i;
        fromShiftJis.Check(corpus.shiftJis[i], utf8, TextEncoding::ShiftJis);
        fromUtf8.Check(utf8, utf8, TextEncoding::Utf8);
    }
    EXPECT_EQ(fromShiftJis.Count(), 0u) << "Shift_JIS files misread: " << fromShiftJis.Report();
    EXPECT_EQ(fromUtf8.Count(), 0u) << "UTF-8 files misread: " << fromUtf8.Report();
}

// The lines of a file, without their line ends (the corpus ends every line in CRLF).
std::vector<std::string> Lines(const std::string& file)
{
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < file.size();) {
        const std::size_t end = file.find("\r\n", at);
        lines.push_back(file.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

bool IsAscii(const std::string& s)
{
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

// UTF-8 with a stray byte or a character cut off stays UTF-8: the damaged line holds
// U+FFFD for each byte that does not decode, and every other line reads as it was. A
// line that is the only text of its file says little, and may pass for Shift_JIS; but
// 0xFF (never Shift_JIS) at its end does not. In every file with another line of text,
// a stray byte of each value 0x80-0xFF goes between two characters of one line, and
// the last character of a line loses its last byte.
TEST(EncodingCorpus, AStrayByteOrACutCharacterInAUtf8FileSpoilsOnlyThatPlace)
{
    const Corpus& corpus = TheCorpus();
    Misreads misreads;
    std::size_t withOtherText = 0;
    const std::string replacement(kReplacementCharacter);
    for (std::size_t i = 0; i < corpus.utf8.size(); ++i) {
        const std::vector<std::string> lines = Lines(corpus.utf8[i]);
        std::vector<std::size_t> text;
        for (std::size_t l = 0; l < lines.size(); ++l)
            if (!IsAscii(lines[l]))
                text.push_back(l);
        const std::size_t damaged = text[i % text.size()];
        const std::string& line = lines[damaged];
        std::vector<std::size_t> starts; // of the characters after "key=", and the end
        for (std::size_t at = line.find('=') + 1; at <= line.size(); ++at)
            if (at == line.size() || (static_cast<unsigned char>(line[at]) & 0xC0) != 0x80)
                starts.push_back(at);

        // `line` with bytes [at, at + length) replaced by `bytes`, and what it must read as.
        const auto check = [&](std::size_t at, std::size_t length, const std::string& bytes, const std::string& reads) {
            std::string file, expected;
            for (std::size_t l = 0; l < lines.size(); ++l) {
                const bool here = l == damaged;
                file += (here ? line.substr(0, at) + bytes + line.substr(at + length) : lines[l]) + "\n";
                expected += (here ? line.substr(0, at) + reads + line.substr(at + length) : lines[l]) + "\n";
            }
            misreads.Check(file, expected, TextEncoding::Utf8);
        };
        check(line.size(), 0, "\xFF", replacement);
        if (text.size() == 1)
            continue;
        ++withOtherText;
        check(starts[i % starts.size()], 0, std::string(1, static_cast<char>(0x80 + i % 0x80)), replacement);
        const std::size_t last = starts[starts.size() - 2];
        const std::size_t left = line.size() - last - 1;
        std::string cutReads;
        for (std::size_t k = 0; k < left; ++k)
            cutReads += replacement;
        check(last, line.size() - last, line.substr(last, left), cutReads);
    }
    EXPECT_GT(withOtherText, 10000u);
    EXPECT_EQ(misreads.Count(), 0u) << "damaged UTF-8 files misread: " << misreads.Report();
}

} // namespace
