/*
 * Holds a fixed table that pairs each factory IR's fingerprint with its exact file name, and looks
 * a name up by fingerprint. The table has static storage, so the reference getRows returns stays
 * valid for the program's life and callers can walk every row directly. findName instead scans the
 * rows one by one and copies the matching name into a juce::String.
 */
#include "FactoryIrCatalogue.h"

namespace
{
    // The names are exact, capitals and spaces included ("MES STAT 4x12 .wav" has
    // a space before its extension).
    constexpr std::array<FactoryIrCatalogue::Row, FactoryIrCatalogue::numRows> rows { {
        { 0x7ABC0FCFu, "BOST ZC30 2x12.wav" },
        { 0x03F7982Cu, "BRIT 60A 4x12.wav" },
        { 0x1FCE998Fu, "BRIT 60B 4x12.wav" },
        { 0x49BEEE01u, "BRIT 60TV 4X12.wav" },
        { 0xD8B23666u, "BRIT 65B 4x10.wav" },
        { 0x7DD1E2DAu, "BRIT 66B 2x12.wav" },
        { 0x8F1498A1u, "BRIT 74CX 1x12.wav" },
        { 0x3E32B0B2u, "DELX VERB 1x12.wav" },
        { 0x535665F0u, "DIZZ RLD 4x12.wav" },
        { 0x197BC8F1u, "EC ELCT 4x12.wav" },
        { 0x58D84025u, "ED XLT 4x10.wav" },
        { 0x6FF1D996u, "EGNL PRO 4x12.wav" },
        { 0x3A060DC6u, "FLY BOY 4X12.wav" },
        { 0x140ACD91u, "GIBS 30RV 1x10.wav" },
        { 0x3E83A512u, "GVH 5153 4x12.wav" },
        { 0x0A33FFEEu, "JUIC M25 4x12.wav" },
        { 0xF2A8D76Au, "JUIC PPC 1x12.wav" },
        { 0xEEE6BFFEu, "JUIC PPC 2x12.wav" },
        { 0x7BF528DCu, "LOW MAN 4x10.wav" },
        { 0xF5A86EEEu, "MES RF 2x12.wav" },
        { 0xEB4D76B5u, "MES SRF 4x12.wav" },
        { 0xC69D5DEDu, "MES STAT 4x12 .wav" },
        { 0x435B833Eu, "MES TDST 4x12.wav" },
        { 0x657BBB21u, "MESH RC 2x12.wav" },
        { 0x89B82F59u, "PRO JR 1x10.wav" },
        { 0x7F22319Cu, "RDL XL 4x12.wav" },
        { 0xC0882F39u, "SVT AV 2x10.wav" },
        { 0x9E752B0Au, "SVT HLF 4x10.wav" },
        { 0xC9A3D1D2u, "TR 65 2x12.wav" },
        { 0xA5ED9398u, "US 65TW 2x12.wav" },
        { 0xFC17B2F0u, "US CHAP 1x12.wav" },
        { 0xBB235065u, "US GKCX 4x10.wav" },
        { 0x9B36DB4Du, "US PRFX 1x15.wav" },
        { 0x0C82329Bu, "US STDO 2X12.wav" },
        { 0x7CFF2A84u, "US SVT 8x10.wav" },
        { 0x0859216Au, "ZIDA TWIN 2x12.wav" },
        { 0x61C6105Du, "BGR BLUE 4x10.wav" },
        { 0xA5142E4Bu, "BGR STAD 4x12.wav" },
        { 0x9FB6BC15u, "BGR SVA 2x12.wav" },
        { 0x0C456C63u, "BOST ZC15 1x12.wav" },
    } };
}

const std::array<FactoryIrCatalogue::Row, FactoryIrCatalogue::numRows>& FactoryIrCatalogue::getRows()
{
    // The array itself, not a copy.
    return rows;
}

juce::String FactoryIrCatalogue::findName (std::uint32_t fingerprint)
{
    // Linear scan over all 40 rows; the first row with an equal fingerprint wins.
    for (const auto& row : rows)
        if (row.fingerprint == fingerprint)
            return row.fileName;

    // An empty String is what callers test for with isEmpty to learn that the fingerprint is not a
    // factory one.
    return {};
}
