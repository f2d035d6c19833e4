#pragma once

#include "platform/common/Log.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <initializer_list>
#include <iostream>
#include <numeric>

/// What the two families of cube configurations share.
///
/// Corner c of a cube lies at x = c mod 2, y = (c div 2) mod 2, z = c div 4. Seen from the centre of the cube, a
/// quarter turn about x takes a point (x, y, z) to (x, -z, y), one about y to (z, y, -x), and one about z to
/// (-y, x, z). The inversion takes it to (-x, -y, -z).
namespace itk::cube
{

inline constexpr unsigned int kCorners = 8;
inline constexpr unsigned int kEdges = 12;
inline constexpr unsigned int kFaces = 6;

template <std::size_t N>
using Table = std::array<unsigned int, N>;

/// Indexes the tables that have one entry for each way of moving the cube.
enum Motion
{
  kTurnX,
  kTurnY,
  kTurnZ,
  kInversion
};

/// Gives element i the value that element source[i] had.
template <typename TValue, std::size_t N>
void Permute(TValue* values, const Table<N>& source)
{
  std::array<TValue, N> before;
  std::copy_n(values, N, before.begin());
  for (std::size_t i = 0; i < N; ++i)
    values[i] = before[source[i]];
}

/// The corner values of a configuration, and how they move with the cube. TSelf moves whatever else it carries in
/// `MoveMarks(Motion)`. Corner numbers are not checked.
template <typename TSelf, typename TValue>
class Corners
{
public:
  /// After a quarter turn, corner i holds what the corner in entry i held.
  static constexpr Table<kCorners> m_RotXMap{4, 5, 0, 1, 6, 7, 2, 3};
  static constexpr Table<kCorners> m_RotYMap{1, 5, 3, 7, 0, 4, 2, 6};
  static constexpr Table<kCorners> m_RotZMap{2, 0, 3, 1, 6, 4, 7, 5};

  TValue& operator[](unsigned int corner) { return m_Corners[corner]; }
  TValue operator[](unsigned int corner) const { return m_Corners[corner]; }

  /// Quarter turns. A map of eight entries, if given, is permuted like the corners.
  TSelf& RotateX(unsigned int* map = nullptr) { return Move(kTurnX, map); }
  TSelf& RotateY(unsigned int* map = nullptr) { return Move(kTurnY, map); }
  TSelf& RotateZ(unsigned int* map = nullptr) { return Move(kTurnZ, map); }
  TSelf& Invert() { return Move(kInversion, nullptr); }

  void Clear() { static_cast<TSelf&>(*this) = TSelf(); }

  /// The number of corners that are not 0.
  unsigned int GetCount() const { return kCorners - static_cast<unsigned int>(std::ranges::count(m_Corners, 0)); }

  /// Draws the cube on standard output, with corners 0 and 1 at the bottom front.
  void Print() const
  {
    const auto& c = m_Corners;
    VESK_PRINT << "  " << c[6] << "----" << c[7] << '\n'
               << " /|   /|\n"
               << c[4] << "----" << c[5] << " |\n"
               << "| " << c[2] << "--|-" << c[3] << '\n'
               << "|/   |/\n"
               << c[0] << "----" << c[1];
  }

protected:
  std::array<TValue, kCorners> m_Corners{};

private:
  TSelf& Move(Motion motion, unsigned int* map)
  {
    static constexpr std::array kSources{m_RotXMap, m_RotYMap, m_RotZMap, Table<kCorners>{7, 6, 5, 4, 3, 2, 1, 0}};
    Permute(m_Corners.data(), kSources[motion]);
    if (map)
      Permute(map, kSources[motion]);

    auto& self = static_cast<TSelf&>(*this);
    self.MoveMarks(motion);
    return self;
  }
};

/// A configuration, with the seven templates that it is compared with: template n has n marked corners.
///
/// The 24 rotations are always visited in one order: six base orientations (none, one, two and three quarter turns
/// about x, then one and three quarter turns about y), each followed by none to three quarter turns about z.
template <typename TConfiguration>
class Symmetry
{
public:
  /// Writes eight flags: 1 for a corner that is not 0.
  static void GetMarkedCorners(const TConfiguration& configuration, int* marked)
  {
    for (unsigned int corner = 0; corner < kCorners; ++corner)
      marked[corner] = configuration[corner] != 0;
  }

  /// Finds the first rotation that brings the configuration onto the template with as many corners. If the eight
  /// entries of `map` are 0 to 7 on entry, map[i] is then the corner that arrives at corner i of the template. A
  /// configuration that matches as it stands gives the identity. Where no rotation matches, nothing says so, and the
  /// map is that of the last rotation.
  void GetRotationMap(unsigned int* map) const
  {
    const unsigned int count = m_Configuration.GetCount();
    const TConfiguration& reference = count == 0 || count == kCorners ? m_Configuration : m_Templates[count - 1];
    if (m_Configuration == reference)
    {
      std::iota(map, map + kCorners, 0u);
      return;
    }

    const auto rotations = Rotations();
    const auto match = std::find_if(rotations.begin(), rotations.end() - 1,
                                    [&](const Rotation& rotation) { return rotation.image == reference; });
    Permute(map, match->map);
  }

protected:
  /// Calls `visit` with the 48 images of the configuration: for each base orientation its four rotations, and then
  /// the inversions of those.
  template <typename TVisitor>
  void ForEachImage(TVisitor visit) const
  {
    auto rotations = Rotations();
    for (std::size_t first = 0; first < kRotations; first += kTurnsAboutZ)
    {
      for (std::size_t turn = 0; turn < kTurnsAboutZ; ++turn)
        visit(rotations[first + turn].image);
      for (std::size_t turn = 0; turn < kTurnsAboutZ; ++turn)
        visit(rotations[first + turn].image.Invert());
    }
  }

  TConfiguration m_Configuration;
  std::array<TConfiguration, kCorners - 1> m_Templates{
    Marked({0}),
    Marked({0, 1}),
    Marked({1, 3, 7}),
    Marked({0, 1, 2, 3}),
    Marked({0, 1, 2, 3, 4}),
    Marked({0, 1, 2, 3, 6, 7}),
    Marked({0, 1, 2, 3, 4, 6, 7}),
  };

private:
  static constexpr std::size_t kRotations = 24;
  static constexpr std::size_t kTurnsAboutZ = 4;

  struct Rotation
  {
    TConfiguration image;
    Table<kCorners> map{0, 1, 2, 3, 4, 5, 6, 7};
  };

  static TConfiguration Marked(std::initializer_list<unsigned int> corners)
  {
    TConfiguration configuration;
    for (const unsigned int corner : corners)
      configuration[corner] = 1;
    return configuration;
  }

  std::array<Rotation, kRotations> Rotations() const
  {
    struct Orientation
    {
      int turnsAboutX, turnsAboutY;
    };
    constexpr Orientation kBases[] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {0, 1}, {0, 3}};

    std::array<Rotation, kRotations> rotations;
    auto next = rotations.begin();
    for (const Orientation& base : kBases)
    {
      Rotation rotation{m_Configuration};
      for (int turn = 0; turn < base.turnsAboutX; ++turn)
        rotation.image.RotateX(rotation.map.data());
      for (int turn = 0; turn < base.turnsAboutY; ++turn)
        rotation.image.RotateY(rotation.map.data());
      for (std::size_t turn = 0; turn < kTurnsAboutZ; ++turn)
      {
        *next++ = rotation;
        rotation.image.RotateZ(rotation.map.data());
      }
    }
    return rotations;
  }
};

} // namespace itk::cube
