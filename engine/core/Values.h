#pragma once
// Number <-> text conversions, loose equality and value comparison: the one place for the rules of the
// engine's loosely typed values. Numbers print as the content's script language prints them (integers
// without ".0", the shortest decimal that reads back to the same number, "NaN", "Infinity"); texts read
// as numbers with that language's rules (blanks trimmed, "" is 0, "0x" hexadecimal, anything else NaN).
#include <initializer_list>
#include <optional>
#include <string>

#include "platform/Value.h"

// Shortest decimal text of a number: 12 -> "12", 0.1 -> "0.1", 1e21 -> "1e+21", NaN -> "NaN".
std::string NumberToText(double n);
// Reads a whole text as a number: surrounding blanks ignored, "" and blanks give 0, "0x1F" hexadecimal,
// "Infinity" with an optional sign; any other text that is not a decimal number gives NaN.
double TextToNumber(const std::string& text);
// Leading-number reads: the number at the start of the text (after blanks), NaN when there is none.
double ParseFloat(const std::string& text);
double ParseInt(const std::string& text);

// Conversions of a loose value. Unset reads as NaN and prints as "undefined"; true/false are 1/0 and
// "true"/"false".
double ToNumber(const rt::Value& v);
std::string ToText(const rt::Value& v);

// The script language's loose "==": a number equals a text that reads as that number, a truth value
// compares as 1 or 0, texts compare exactly, unset equals only unset, objects and clips by identity.
bool LooseEquals(const rt::Value& a, const rt::Value& b);

// Compares a value with another under a written operator: "=" / "==" loose equality, "!=" its negation,
// ">", "<", ">=", "<=" on both sides read as numbers (NaN makes them false). Nothing for another operator.
std::optional<bool> CompareValues(const rt::Value& value, const std::string& op, const rt::Value& other);

// The script language's truth of a value: true, a number other than 0 and NaN, a non-empty text, any
// object or clip; unset is false.
bool Truthy(const rt::Value& v);
// True when the text is one of the words.
bool OneOf(const std::string& text, std::initializer_list<const char*> words);
// Nearest integer, halves toward positive infinity (2.5 -> 3, -2.5 -> -2), as the script language rounds.
int RoundHalfUp(double v);
// The text with ASCII letters upper-cased: the form in which IDs, flow names and condition values are
// stored and compared.
std::string UpperCase(const std::string& text);
// The text with ASCII letters lower-cased.
std::string LowerCase(const std::string& text);
// First character upper-case, the rest lower-case.
std::string Capitalize(const std::string& word);
