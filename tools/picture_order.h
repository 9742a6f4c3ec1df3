#pragma once

// The order a show takes its pictures in: by name as the player sorts them,
// by name as file managers sort them (runs of digits by their value, the
// default), by the date each was taken, or shuffled.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class PictureOrder { Name, Natural, Date, Random };

// "name", "natural", "date" or "random"; false for anything else.
bool ParsePictureOrder(const std::string& text, PictureOrder& order);

// <0, 0 or >0. ASCII letters compare without case; other bytes by value.
int CompareNames(const std::string& a, const std::string& b);
// As CompareNames, except that a run of digits compares by its value with
// another run: img2 before img10. Equal values fall back to the bytes.
int CompareNatural(const std::string& a, const std::string& b);
// Paths compared folder by folder (split at '/') with CompareNames or,
// for every order but name, CompareNatural.
int ComparePaths(const std::string& a, const std::string& b, PictureOrder order);

struct OrderKey {
    std::string path;   // what names compare
    int64_t time = 0;   // what dates compare: taken, else the file's time
};

// The indices of `keys` in show order. Dates that are equal go by path;
// `seed` shuffles for the random order.
std::vector<size_t> ShowOrder(const std::vector<OrderKey>& keys, PictureOrder order, uint32_t seed);
