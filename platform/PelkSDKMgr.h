// The bridge to the channel SDK on the device. Requests are named methods on the engine player's
// current activity (looked up at the first request and kept), with a data bag as JSON text
// where a request carries data. Answers arrive as messages to "sdk_receiver", whose
// SDKEventController hands each to OnPelkSDKEvent with its answer type; the answer is parsed,
// its result code read and passed to the SDK manager, or custom events to the scripts'
// EventManager.OnGlobalEvent. Answers are outside input: size-bounded, checked types; the
// session id of an answer is never logged.
// Main thread only.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace qv {

class PelkSDKMgr {
public:
    // Report codes ("data_type") and pay kinds.
    static constexpr const char* ENTER_GAME = "1";
    static constexpr const char* CREATE_ROLE = "2";
    static constexpr const char* ROLE_LEVEL_UP = "3";
    static constexpr const char* EXIT_GAME = "4";
    static constexpr const char* GAME_PURCHASE = "5";
    static constexpr const char* COMPLETE_TUTORIAL = "6";
    static constexpr const char* PAY_SUCCESS = "7";
    static constexpr const char* ROLE_VIP_LEVEL_UP = "8";
    static constexpr const char* CHANGE_LANGUAGE = "201";
    static constexpr const char* PLAYERNAME_CHANGE = "204";
    static constexpr const char* UNZIP_RES_COMPLETE = "301";
    static constexpr const char* UPDATE_RES_COMPLETE = "302";
    static constexpr const char* LOADING_COMPLETE = "303";
    static constexpr const char* SDK_RECEIVER = "sdk_receiver";
    static constexpr const char* IAP = "1";
    static constexpr const char* THIRDPAY = "2";
    static constexpr const char* EXTRA = "3";
    static constexpr const char* EXTRA2 = "4";

    // The engine player's class on the device and its current-activity field.
    static constexpr const char* kPlayerClass = "engine/player/EnginePlayer";
    static constexpr const char* kCurrentActivity = "currentActivity";
    // Longest answer text taken from the device.
    static constexpr size_t kMaxAnswerBytes = 64 * 1024;

    enum class PelkEventType {
        Init = 0,
        Login = 1,
        Logout = 2,
        Relogin = 3,
        VipInfo = 4,
        ExitGame = 5,
        Pay = 6,
        CheckReview = 7,
        CustomEvent = 100,
    };
    static std::string EventTypeName(PelkEventType type);

    struct ResultCode {
        static constexpr int FAILURE = -100;
        static constexpr int SUCCESS = 100;
        static constexpr int INIT_FAILURE = 101;
        static constexpr int LOGIN_CANCEL = 201;
        static constexpr int LOGIN_FAILURE = 202;
        static constexpr int LOGIN_OTHER = 203;
        static constexpr int SWITCH_FAILURE = 301;
        static constexpr int EXIT_COMFIRM = 401;
        static constexpr int EXIT_CANCEL = 402;
        static constexpr int PAY_FAILURE = 501;
        static constexpr int PAY_CANCEL = 502;
        static constexpr int PAY_PAYING = 503;
        static constexpr int PAY_NOCALLBACK = 504;
        static constexpr int PAY_OTHER = 505;
        static constexpr int VIP_FAILURE = 601;
    };

    // The keys of the data bag.
    struct AttrName {
        static constexpr const char* APP_NAME = "app_name";
        static constexpr const char* APP_KEY = "app_key";
        static constexpr const char* APP_ID = "app_id";
        static constexpr const char* CHANNEL_ID = "channel_id";
        static constexpr const char* USER_NAME = "user_name";
        static constexpr const char* USER_ID = "user_id";
        static constexpr const char* SESSION_ID = "session_id";
        static constexpr const char* ACCOUNT_TYPE = "account_type";
        static constexpr const char* ROLE_ID = "role_id";
        static constexpr const char* ROLE_NAME = "role_name";
        static constexpr const char* ROLE_LEVEL = "role_level";
        static constexpr const char* ROLE_CREATE_TIME = "role_create_time";
        static constexpr const char* ROLE_LEVELUP_TIME = "role_levelup_time";
        static constexpr const char* ROLE_POWER = "role_power";
        static constexpr const char* ZONE_ID = "zone_id";
        static constexpr const char* ZONE_NAME = "zone_name";
        static constexpr const char* SERVER_ID = "server_id";
        static constexpr const char* SERVER_NAME = "server_name";
        static constexpr const char* SAVED_BALANCE = "saved_balance";
        static constexpr const char* VIP_LEVEL = "vip_level";
        static constexpr const char* IS_VIP = "isVip";
        static constexpr const char* LEVEL = "level";
        static constexpr const char* TYPE = "type";
        static constexpr const char* PARTY_NAME = "party_name";
        static constexpr const char* PAY_TYPE = "pay_type";
        static constexpr const char* REAL_PRICE = "real_price";
        static constexpr const char* ORGIN_PRICE = "orgin_price";
        static constexpr const char* ITEM_COUNT = "item_count";
        static constexpr const char* GOODS_NUM = "goods_num";
        static constexpr const char* ITEM_ID = "item_id";
        static constexpr const char* ITEM_LOCAL_ID = "item_local_id";
        static constexpr const char* ITEM_SERVER_ID = "item_server_id";
        static constexpr const char* ITEM_NAME = "item_name";
        static constexpr const char* ITEM_DESC = "item_desc";
        static constexpr const char* BILL_NUMBER = "bill_number";
        static constexpr const char* GIFT_ID = "gift_id";
        static constexpr const char* RATIO = "ratio";
        static constexpr const char* COIN_NUM = "coin_num";
        static constexpr const char* CP_CALLBACK_URL = "cp_callback_url";
        static constexpr const char* DATA_TYPE = "data_type";
        static constexpr const char* EXTRA_PARAMS = "extra_params";
        static constexpr const char* LANGUAGE_NAME = "language_name";
        static constexpr const char* RESERVED_PARAM_1 = "reserved_param_1";
        static constexpr const char* RESERVED_PARAM_2 = "reserved_param_2";
        static constexpr const char* RESERVED_PARAM_3 = "reserved_param_3";
        static constexpr const char* RESULT_CODE = "result_code";
    };

    // A bag of text-keyed values that travels as one JSON object text. A bag made in code starts
    // with its own serial number "data_ins_key" and lists its members in first-set order.
    class PelkBaseData {
    public:
        PelkBaseData();

        void SetData(const std::string& key, const std::optional<std::string>& value);
        void SetData(const std::string& key, const char* value) { SetData(key, std::optional<std::string>(value)); }
        void SetData(const std::string& key, int32_t value);
        void SetData(const std::string& key, bool value);
        // The value's text form; "" when absent or null.
        std::string GetData(const std::string& key) const;
        // GetData read as a decimal integer; none (logged) when it is not one.
        std::optional<int64_t> GetInt(const std::string& key) const;
        bool GetBool(const std::string& key) const;
        // Replaces the content by the object of the text ("" counts as "{}"). A text that is no
        // JSON object leaves the bag empty and answers false (logged by size only).
        bool StringToData(const std::string& json);
        std::string DataToString() const;
        void copyData(const PelkBaseData& other) { StringToData(other.DataToString()); }
        const nlohmann::ordered_json& attMap() const { return data_; }
        const nlohmann::ordered_json& Data() const { return data_; }

        static int32_t instanceCounter();

    private:
        nlohmann::ordered_json data_ = nlohmann::ordered_json::object();
    };

    static PelkSDKMgr& Inst();

    // Requests to the device; false when the device could not be reached (logged by the bridge).
    bool Init();
    bool Login();
    bool Logout();
    bool PayItem(const PelkBaseData& data);
    bool UploadGameInfo(const PelkBaseData& data);
    std::optional<std::string> GetChannel();
    std::optional<std::string> GetSdkVersion();
    bool AccountChange();
    bool ShowToolBar(bool show);
    bool ExitGame();
    bool QuitGame();
    bool OnExitGame();
    bool GetVipInfo(const std::string& text);
    int channelId() const { return 0; }
    void SetListener() {}

    // An answer of the device. False when it was not handled: too long, no JSON object, or no
    // integer "result_code" (each logged with the answer type); nothing changes then.
    bool OnPelkSDKEvent(PelkEventType type, const std::string& text);

    // The login information of a successful login answer: {"id","token","data","version"}.
    std::string BuildLoginInfo(const PelkBaseData& answer);

    // A purchase report ("data_type" "5") for the event id "10004" whose JSON object has a
    // "price"; "item_name" and "game_order_id" are needed too (else logged, nothing sent).
    // Any other id does nothing.
    void LogEvents(const std::string& eventName, const std::string& json);
    // A report that carries only the code.
    void LogEventsByDataType(const std::string& dataType);
    // Bags handed to "SubmitGameData" so far.
    int Uploads() const { return uploads_; }

private:
    bool CallActivity(const std::string& method, const std::string& arg);
    int uploads_ = 0;
};

}  // namespace qv
