// The maker SDK bridge and the analytics group id. Without the device SDKs both only log, and
// never the analytics text itself (it can carry player data): lengths and event names only.
// Main thread only.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace qv {

class PelkSDKMgr {
public:
    // A bag of analytics values.
    class PelkBaseData {
    public:
        // Replaces the contents with the object of the text; an empty text counts as "{}". A
        // text that is no JSON object leaves the bag empty (logged).
        void StringToData(const std::string& json);
        const nlohmann::json& Data() const { return data_; }

    private:
        nlohmann::json data_ = nlohmann::json::object();
    };

    static PelkSDKMgr& Inst();
    // For "10004" with a "price": the purchase bag, uploaded; anything else does nothing.
    void LogEvents(const std::string& eventName, const std::string& json);
    void UploadGameInfo(const PelkBaseData& data);
    int Uploads() const { return uploads_; }

private:
    int uploads_ = 0;
};

class ThinkingData {
public:
    // Nothing in review mode; otherwise keeps the id and logs "[SSTDMgr]SetGroupID,m_groupid:<id>".
    static void SetGroupID(int id, bool reviewMode);
    static int GroupID();
};

}  // namespace qv
