#pragma once

#include <string>
#include <vector>

namespace dg {

// One story slide. Level-start stories use the level id; the other screens draw from their
// own id groups (50-51 turret offer, 60-62 out of ammunition, 70-77 pause, 80-81 lost,
// 90-92 won); story 1 doubles as the tutorial.
struct LevelStoryData {
    int levelId = 0;
    std::string storyImage;  // picture recipe name
    std::string storyText;
};

struct LevelStoryDataList {
    std::vector<LevelStoryData> stories;

    const LevelStoryData* FindStory(int storyId) const;
};

}  // namespace dg
