// The game-side SDK facade's data: the text-keyed bag `PelkData` with its JSON parser, the key
// names and the constant classes. Unlike the channel bridge's bag it carries no serial number.
// Main thread only.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace qv::pelksdk {

class PelkDataParser {
public:
    // The JSON object text; "" without a dictionary.
    static std::string Serialize(const std::optional<nlohmann::ordered_json>& dict);
    // Empty dictionary for "", none for a text that is not JSON; `failed` set (logged) for JSON
    // of another kind than an object.
    static std::optional<nlohmann::ordered_json> Deserialize(const std::string& text, bool& failed);
};

class PelkData {
public:
    void SetData(const std::string& key, const std::optional<std::string>& value);
    void SetData(const std::string& key, const char* value) { SetData(key, std::optional<std::string>(value)); }
    void SetInt(const std::string& key, int32_t value);
    void SetBool(const std::string& key, bool value);
    void SetStringArray(const std::string& key, const std::optional<std::vector<std::string>>& texts);
    std::string GetData(const std::string& key) const;
    // None (logged) when the text is no decimal integer.
    std::optional<int64_t> GetInt(const std::string& key) const;
    bool GetBool(const std::string& key) const;
    double GetFloat(const std::string& key) const;
    // False (logged) for JSON that is no object; the bag is then empty.
    bool StringToData(const std::string& text);
    std::string DataToString() const { return PelkDataParser::Serialize(dict_); }
    const std::optional<nlohmann::ordered_json>& AttMap() const { return dict_; }

private:
    std::optional<nlohmann::ordered_json> dict_ = nlohmann::ordered_json::object();
};

struct AttName {
#define QV_ATT(name, text) static constexpr const char* name = text;
    QV_ATT(APP_NAME, "app_name") QV_ATT(APP_KEY, "app_key") QV_ATT(APP_ID, "app_id")
    QV_ATT(CHANNEL_ID, "channel_id") QV_ATT(SUB_CHANNEL_ID, "sub_channel_id") QV_ATT(CHANNEL_NAME, "channel_name")
    QV_ATT(USER_NAME, "user_name") QV_ATT(USER_ID, "user_id") QV_ATT(SESSION_ID, "session_id")
    QV_ATT(ACCOUNT_TYPE, "account_type") QV_ATT(ACCESS_TOKEN, "access_token") QV_ATT(ROLE_ID, "role_id")
    QV_ATT(ROLE_NAME, "role_name") QV_ATT(ROLE_LEVEL, "role_level") QV_ATT(ROLE_CREATE_TIME, "role_create_time")
    QV_ATT(ROLE_LEVELUP_TIME, "role_levelup_time") QV_ATT(ROLE_POWER, "role_power") QV_ATT(ROLE_EXP, "role_exp")
    QV_ATT(SERVER_ID, "server_id") QV_ATT(SERVER_NAME, "server_name") QV_ATT(SAVED_BALANCE, "saved_balance")
    QV_ATT(VIP_LEVEL, "vip_level") QV_ATT(IS_VIP, "isVip") QV_ATT(LEVEL, "level") QV_ATT(TYPE, "type")
    QV_ATT(PARTY_NAME, "party_name") QV_ATT(PAY_TYPE, "pay_type") QV_ATT(REAL_PRICE, "real_price")
    QV_ATT(ORGIN_PRICE, "orgin_price") QV_ATT(ITEM_COUNT, "item_count") QV_ATT(GOODS_NUM, "goods_num")
    QV_ATT(ITEM_ID, "item_id") QV_ATT(ITEM_LOCAL_ID, "item_local_id") QV_ATT(ITEM_SERVER_ID, "item_server_id")
    QV_ATT(ITEM_NAME, "item_name") QV_ATT(ITEM_DESC, "item_desc") QV_ATT(BILL_NUMBER, "bill_number")
    QV_ATT(GIFT_ID, "gift_id") QV_ATT(RATIO, "ratio") QV_ATT(COIN_NUM, "coin_num")
    QV_ATT(CP_CALLBACK_URL, "cp_callback_url") QV_ATT(DATA_TYPE, "data_type") QV_ATT(EXTRA_PARAMS, "extra_params")
    QV_ATT(LANGUAGE_NAME, "language_name") QV_ATT(RESULT_CODE, "result_code") QV_ATT(RESULT_MSG, "result_msg")
    QV_ATT(DEBUG_MODE, "debug_mode") QV_ATT(EVENT_NAME, "event_name") QV_ATT(EVENT_MSG, "event_msg")
    QV_ATT(SDK_CONFIG_ID, "sdk_config_id") QV_ATT(SDK_TYPE, "sdk_type") QV_ATT(SDK_VERSION, "sdk_version")
    QV_ATT(FILE_SERVER_URL, "file_server_url") QV_ATT(PELK_OLD_MODE, "pelk_old_mode") QV_ATT(PLUGINS, "plugins")
    QV_ATT(RESERVED_PARAM_1, "reserved_param_1") QV_ATT(RESERVED_PARAM_2, "reserved_param_2")
    QV_ATT(RESERVED_PARAM_3, "reserved_param_3")
#undef QV_ATT
};

struct ErrorCode {
    static constexpr int FAILURE = -100, SUCCESS = 100, INIT_FAILURE = 101, LOGIN_CANCEL = 201, LOGIN_FAILURE = 202,
                         LOGIN_OTHER = 203, SWITCH_FAILURE = 301, EXIT_COMFIRM = 401, EXIT_CANCEL = 402,
                         EXIT_GAME_OWN = 403, PAY_FAILURE = 501, PAY_CANCEL = 502, PAY_PAYING = 503,
                         PAY_NOCALLBACK = 504, PAY_OTHER = 505;
};

struct DataType {
    static constexpr int ENTER_GAME = 1, CREATE_ROLE = 2, ROLE_LEVEL_UP = 3, EXIT_GAME = 4, COMPLETE_TUTORIAL = 5,
                         CREATE_ORDER = 6, PAY_SUCCESS = 7, ROLE_VIP_LEVEL_UP = 8;
};

struct PayType {
    static constexpr int NATIVE = 1, THIRD = 2;
};

struct Constant {
    static constexpr const char* EVENT_HANDLER_NAME = "PelkSDKEventHandler";
};

}  // namespace qv::pelksdk
