/*
 * Draws a length from 0 to maxLength, then that many bytes, advancing the caller's generator; zero
 * bytes can occur.
 */
#pragma once
// Seeded random byte strings for round-trip tests.
#include <random>
#include <string>

inline std::string randomBytes(std::mt19937_64& rng, std::size_t maxLength) {
  std::uniform_int_distribution<std::size_t> length(0, maxLength);
  std::uniform_int_distribution<int> byte(0, 255);
  std::string s(length(rng), '\0');
  for (auto& c : s) c = static_cast<char>(byte(rng));
  return s;
}
