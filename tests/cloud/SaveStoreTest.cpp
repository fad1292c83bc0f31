#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "CloudTestSupport.h"
#include "cloud/Crypto.h"
#include "cloud/SaveStore.h"
#include "platform/files/Files.h"

namespace dg::cloud {
namespace {

// The same storage contract on SQLite and, when DINOGUARD_TEST_PG names a database, on
// PostgreSQL. Ids are random, so runs sharing one database do not meet.
class SaveStoreTest : public ::testing::TestWithParam<std::string> {
  protected:
    void SetUp() override {
        if (GetParam() == "postgresql") {
            db_ = test::PostgresUrl();
            if (db_.empty()) {
                GTEST_SKIP() << "DINOGUARD_TEST_PG is not set (scripts/start-test-postgres.sh)";
            }
        } else {
            db_ = "sqlite:" + (dir_.path() / "cloud.db").string();
        }
        store_ = OpenSaveStore(db_);
    }

    test::TempDir dir_;
    std::string db_;
    std::unique_ptr<SaveStore> store_;
};

TEST_P(SaveStoreTest, KeepsAccountsAndReplacesSaves) {
    const std::string user = NewUserId();
    const std::string hash = TokenHash(NewToken());
    EXPECT_FALSE(store_->FindAccount(user, true));
    EXPECT_FALSE(store_->FindUserByTokenHash(hash));

    store_->CreateAccount(user, hash);
    auto account = store_->FindAccount(user, true);
    ASSERT_TRUE(account);
    EXPECT_EQ(account->tokenHash, hash);
    EXPECT_FALSE(account->save);
    EXPECT_EQ(store_->FindUserByTokenHash(hash), user);

    store_->PutSave(user, R"({"gold": 1})");
    EXPECT_EQ(store_->FindAccount(user, true)->save, R"({"gold": 1})");
    EXPECT_FALSE(store_->FindAccount(user, false)->save) << "the save is read only when asked";
    store_->PutSave(user, R"({"gold": 2, "name": "Ünïcødé"})");
    EXPECT_EQ(store_->FindAccount(user, true)->save, R"({"gold": 2, "name": "Ünïcødé"})");
    store_->Ping();
}

TEST_P(SaveStoreTest, RefusesDuplicatesAndSavesWithoutAnAccount) {
    const std::string user = NewUserId();
    const std::string hash = TokenHash(NewToken());
    store_->CreateAccount(user, hash);
    EXPECT_THROW(store_->CreateAccount(user, TokenHash(NewToken())), StoreError);
    EXPECT_THROW(store_->CreateAccount(NewUserId(), hash), StoreError);
    const std::string stranger = NewUserId();
    EXPECT_THROW(store_->PutSave(stranger, "{}"), StoreError);
    EXPECT_FALSE(store_->FindAccount(stranger, true));
    // A failed statement leaves the store usable.
    store_->PutSave(user, "{}");
    EXPECT_EQ(store_->FindAccount(user, true)->save, "{}");
}

TEST_P(SaveStoreTest, ReopeningFindsEverythingAndKeepsTheSchema) {
    const std::string user = NewUserId();
    const std::string hash = TokenHash(NewToken());
    store_->CreateAccount(user, hash);
    store_->PutSave(user, R"({"gold": 7})");
    store_.reset();
    const auto reopened = OpenSaveStore(db_);
    EXPECT_EQ(reopened->FindAccount(user, true)->save, R"({"gold": 7})");
    const auto second = OpenSaveStore(db_);  // two servers on one database
    EXPECT_EQ(second->FindUserByTokenHash(hash), user);
}

TEST_P(SaveStoreTest, ConcurrentWritersAndReadersSeeWholeSaves) {
    constexpr int kThreads = 8;
    constexpr int kRounds = 100;
    std::vector<std::string> users;
    for (int i = 0; i < kThreads; ++i) {
        users.push_back(NewUserId());
        store_->CreateAccount(users.back(), TokenHash(NewToken()));
    }
    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < kRounds; ++round) {
                const std::string json = R"({"thread": )" + std::to_string(t) + R"(, "round": )" +
                                         std::to_string(round) + R"(, "padding": ")" +
                                         std::string(static_cast<size_t>(round) * 10, 'x') + "\"}";
                store_->PutSave(users[static_cast<size_t>(t)], json);
                if (store_->FindAccount(users[static_cast<size_t>(t)], true)->save != json) {
                    ++mismatches;
                }
                // Somebody else's save is always one of theirs, whole.
                const auto other =
                    store_->FindAccount(users[static_cast<size_t>((t + 1) % kThreads)], true);
                if (other->save && other->save->back() != '}') {
                    ++mismatches;
                }
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(mismatches, 0);
}

INSTANTIATE_TEST_SUITE_P(Storage, SaveStoreTest, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return info.param; });

TEST(SqliteSaveStore, UsesWalAndAPrivateFile) {
    test::TempDir dir;
    const auto path = dir.path() / "cloud.db";
    auto store = OpenSaveStore("sqlite:" + path.string());
    store->CreateAccount(NewUserId(), TokenHash("t"));
    const auto mode = std::filesystem::status(path).permissions();
    EXPECT_EQ(mode & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
              std::filesystem::perms::none);
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "cloud.db-wal"));
}

TEST(SqliteSaveStore, KeepsTheWriteAheadLogSmallUnderASteadyStreamOfUploads) {
    test::TempDir dir;
    const auto path = dir.path() / "cloud.db";
    auto store = OpenSaveStore("sqlite:" + path.string());
    constexpr int kThreads = 8;
    constexpr int kUploadsPerThread = 2500;  // 20,000 in all
    constexpr int kUsersPerThread = 50;
    std::vector<std::vector<std::string>> users(kThreads);
    for (auto& own : users) {
        for (int i = 0; i < kUsersPerThread; ++i) {
            own.push_back(NewUserId());
            store->CreateAccount(own.back(), TokenHash(NewToken()));
        }
    }
    std::atomic<bool> done{false};
    std::uintmax_t largest = 0;
    std::thread watcher([&] {
        while (!done) {
            std::error_code ec;
            const std::uintmax_t size = std::filesystem::file_size(dir.path() / "cloud.db-wal", ec);
            largest = std::max(largest, ec ? 0 : size);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t) {
        writers.emplace_back([&, t] {
            const std::string save = R"({"gold": 1, "padding": ")" + std::string(2000, 'x') + "\"}";
            for (int i = 0; i < kUploadsPerThread; ++i) {
                store->PutSave(
                    users[static_cast<size_t>(t)][static_cast<size_t>(i % kUsersPerThread)], save);
            }
        });
    }
    for (auto& writer : writers) {
        writer.join();
    }
    done = true;
    watcher.join();
    EXPECT_LT(largest, 8u * 1024 * 1024) << "the log is moved into the database as it grows";
}

TEST(SqliteSaveStore, RefusesAFileThatIsNotADatabaseAndLeavesItAlone) {
    test::TempDir dir;
    const auto path = dir.path() / "cloud.db";
    const std::string text = "these are somebody's notes, not a database\n";
    ASSERT_TRUE(files::WriteFileAtomic(path, text).ok);
    EXPECT_THROW(OpenSaveStore("sqlite:" + path.string()), StoreError);
    EXPECT_EQ(files::ReadFile(path), text);
}

TEST(PostgresSaveStore, AnUnreachableServerIsAStoreErrorWithoutThePassword) {
    const std::string url =
        "postgresql://game:hunter2secret@127.0.0.1:" + std::to_string(test::FreePort()) + "/cloud";
    try {
        OpenSaveStore(url);
        FAIL() << "nothing listens there";
    } catch (const StoreError& e) {
        EXPECT_EQ(std::string(e.what()).find("hunter2secret"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace dg::cloud
