/*
 * Owns the songs through a growing list, hands them out by reference or pointer, and rewinds
 * looping ones whose position has reached their duration.
 */
#include "engine/OmegaMusic.h"

namespace engine {

TSongListItem& TSongListCollection::Add() {
  items_.push_back(std::make_unique<TSongListItem>());
  return *items_.back();
}

// Gives null for an index outside 0..Count()-1.
TSongListItem* TSongListCollection::Items(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return items_[static_cast<size_t>(index)].get();
}

void TOmegaMusic::Service() {
  for (int i = 0; i < Songs.Count(); ++i) {
    TSongListItem& song = *Songs.Items(i);
    if (song.Loop && song.Position >= song.Duration) song.Position = 0;
  }
}

}  // namespace engine
