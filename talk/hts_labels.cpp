#include "hts_labels.h"

#include <cctype>
#include <string>

namespace koe {
namespace {

struct LabelPhone {
    std::string name;
    int phrase = -1;  // -1 for silence
    int mora = 0;     // 1-based position in the phrase
};

std::string num(int v)
{
    return std::to_string(v);
}

}  // namespace

std::vector<std::string> hts_labels(const MoraGroup& group)
{
    std::vector<LabelPhone> phones;
    phones.push_back({"sil", -1, 0});
    std::vector<int> moras_of;  // per phrase
    std::vector<int> accent_of;
    std::vector<int> first_mora_of;  // 1-based position of the phrase's first mora in the group
    int total_moras = 0;
    for (std::size_t p = 0; p < group.phrases.size(); ++p) {
        const MoraPhrase& phrase = group.phrases[p];
        moras_of.push_back(static_cast<int>(phrase.moras.size()));
        accent_of.push_back(phrase.accent);
        first_mora_of.push_back(total_moras + 1);
        total_moras += static_cast<int>(phrase.moras.size());
        for (std::size_t m = 0; m < phrase.moras.size(); ++m) {
            const Mora& mora = phrase.moras[m];
            const int pi = static_cast<int>(p);
            const int mi = static_cast<int>(m) + 1;
            if (!mora.consonant.empty())
                phones.push_back({mora.consonant, pi, mi});
            std::string vowel = mora.vowel;
            if (mora.devoiced && vowel.size() == 1)
                vowel[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(vowel[0])));
            phones.push_back({vowel, pi, mi});
        }
    }
    phones.push_back({"sil", -1, 0});
    const int phrases = static_cast<int>(group.phrases.size());

    auto name_at = [&](long i) {
        return i < 0 || i >= static_cast<long>(phones.size()) ? std::string("xx") : phones[i].name;
    };

    std::vector<std::string> labels;
    for (std::size_t i = 0; i < phones.size(); ++i) {
        const LabelPhone& ph = phones[i];
        const long li = static_cast<long>(i);
        std::string l = name_at(li - 2) + "^" + name_at(li - 1) + "-" + ph.name + "+" + name_at(li + 1) + "=" +
                        name_at(li + 2);
        const bool silence = ph.phrase < 0;
        // At the leading silence the "next" phrase is the first; at the trailing one the "previous" is the last.
        const int p = silence ? (i == 0 ? -1 : phrases) : ph.phrase;

        if (silence) {
            l += "/A:xx+xx+xx";
        } else {
            const int count = moras_of[p];
            const int accent = accent_of[p] == 0 ? count : accent_of[p];
            l += "/A:" + num(ph.mora - accent) + "+" + num(ph.mora) + "+" + num(count - ph.mora + 1);
        }
        // Words are not known here: every accent phrase counts as one noun (part of speech 02). The
        // model's trees treat an unknown part of speech as a rare context and answer it with thin
        // frication, which left the /s/ of です and します at a fraction of its strength.
        const bool has_before = silence ? i != 0 : p > 0;
        const bool has_after = silence ? i == 0 : p + 1 < phrases;
        l += std::string("/B:") + (has_before ? "02-xx_xx" : "xx-xx_xx") + "/C:" + (silence ? "xx_xx+xx" : "02_xx+xx") +
             "/D:" + (has_after ? "02+xx_xx" : "xx+xx_xx");

        if (p - 1 >= 0 && p - 1 < phrases)
            l += "/E:" + num(moras_of[p - 1]) + "_" + num(accent_of[p - 1]) + "!0_xx-" + (silence ? "xx" : "1");
        else
            l += "/E:xx_xx!xx_xx-xx";

        if (silence) {
            l += "/F:xx_xx#xx_xx@xx_xx|xx_xx";
        } else {
            l += "/F:" + num(moras_of[p]) + "_" + num(accent_of[p]) + "#0_xx@" + num(p + 1) + "_" +
                 num(phrases - p) + "|" + num(first_mora_of[p]) + "_" + num(total_moras - first_mora_of[p] + 1);
        }

        if (p + 1 >= 0 && p + 1 < phrases)
            l += "/G:" + num(moras_of[p + 1]) + "_" + num(accent_of[p + 1]) + "%0_xx-" + (silence ? "xx" : "1");
        else
            l += "/G:xx_xx%xx_xx-xx";

        l += "/H:xx_xx";
        if (silence)
            l += "/I:xx-xx@xx+xx&xx-xx|xx+xx";
        else
            l += "/I:" + num(phrases) + "-" + num(total_moras) + "@1+1&1-" + num(phrases) + "|1+" + num(total_moras);
        l += "/J:xx_xx";
        l += "/K:1+" + num(phrases) + "-" + num(total_moras);
        labels.push_back(std::move(l));
    }
    return labels;
}

}  // namespace koe
