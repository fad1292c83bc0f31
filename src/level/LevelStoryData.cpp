/*
 * Finds a story slide by matching the requested story id against levelId.
 */
#include "level/LevelStoryData.h"

#include "level/CatalogueLookup.h"

namespace dg {

const LevelStoryData* LevelStoryDataList::FindStory(int storyId) const {
    return FirstMatch(stories, [storyId](const LevelStoryData& s) { return s.levelId == storyId; });
}

}  // namespace dg
