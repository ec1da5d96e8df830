#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace sd {

// The player's persistent key-value store: every value that outlives a scene lives here under a
// fixed key. Exactly the six operations the game uses; a missing integer reads 0, a missing text
// reads empty, and each key keeps the type it was last written with (an integer read of a text key
// gives 0, a text read of an integer key gives empty text).
class PreferenceStore {
  public:
    virtual ~PreferenceStore() = default;

    [[nodiscard]] virtual std::int32_t getInt(std::string_view key) const = 0;
    virtual void setInt(std::string_view key, std::int32_t value) = 0;
    [[nodiscard]] virtual std::string getString(std::string_view key) const = 0;
    virtual void setString(std::string_view key, std::string_view value) = 0;
    [[nodiscard]] virtual bool hasKey(std::string_view key) const = 0;
    virtual void deleteKey(std::string_view key) = 0;
};

// One stored value, as the profile tool and the tests see it.
using StoredValue = std::variant<std::int32_t, std::string>;

// A store in memory, for tests and for runs that keep no profile.
class MemoryStore final : public PreferenceStore {
  public:
    [[nodiscard]] std::int32_t getInt(std::string_view key) const override;
    void setInt(std::string_view key, std::int32_t value) override;
    [[nodiscard]] std::string getString(std::string_view key) const override;
    void setString(std::string_view key, std::string_view value) override;
    [[nodiscard]] bool hasKey(std::string_view key) const override;
    void deleteKey(std::string_view key) override;

    [[nodiscard]] const std::map<std::string, StoredValue, std::less<>>& entries() const {
        return values_;
    }

  private:
    std::map<std::string, StoredValue, std::less<>> values_;
};

}  // namespace sd
