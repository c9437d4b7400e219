// SPDX-License-Identifier: GPL-3.0-or-later
#include "credits.h"

std::string LicenceAndCredits()
{
    return "くれないはフリーソフトウェアです。GNU 一般公衆利用許諾書（GPL）バージョン 3 "
           "またはそれ以降のバージョンの条件の下で、再頒布や改変ができます。"
           "くれないは無保証です。\n"
           "\n"
           "声のデータと音声合成\n"
           "・男声1: HTS 音声 nitech-jp-atr503-m001（名古屋工業大学、東京工業大学）。"
           "CC BY 3.0 で配布されています（Debian: hts-voice-nitech-jp-atr503-m001、contrib）。\n"
           "・女声1: MBROLA 音声 jp2（元のデータは Tomohisa Tachiki 氏、"
           "MBROLA 化はモンス工科大学 TCTS 研究室）。\n"
           "・女声2: MBROLA 音声 jp3（元のデータは Yoram Meron 氏）。\n"
           "・男声2、ロボット: MBROLA 音声 jp1（元のデータは Yoram Meron 氏）。\n"
           "　MBROLA 音声は MBROLA プログラムと組み合わせてのみ使え、無償に限り複製・配布でき、"
           "販売には許可が要ります（Debian: mbrola-jp1、mbrola-jp2、mbrola-jp3、non-free）。\n"
           "・MBROLA プログラム: モンス工科大学 TCTS 研究室、AGPL 3 以降（Debian: mbrola、contrib）。\n"
           "・HTS Engine API: 名古屋工業大学、東京工業大学、修正 BSD ライセンス"
           "（男声1 の声を作る koe-hts に組み込まれています）。";
}

std::string PackagedUpdatesText()
{
    return "更新はパッケージ管理から届きます。";
}
