#include "platforms/ios/ulqads/Implementation/UlqAdsSuppressionRuleChecker.h"

namespace ulqads {

// The rules evaluator, ECMAScript 5. Both entry points take the advertisement
// type, the rules and the player state as JSON texts, and "true" or "false"
// for debug printing; they answer true when the ad may be loaded or shown.
// Thresholds compare with loose equality on purpose: -1, 0, false, "" and
// "0" all switch a check off.
const char* const UlqAdsSuppressionRuleChecker::kEvaluatorSource = R"JS(
var RULE_DEFAULTS = {
    minUserLtvInUsd: 0.99,
    elapsedTimeSinceCurrentLaunchInSecs: 60,
    elapsedTimeSinceAppInstallInSecs: 600,
    elapsedTimeSinceAppInstallInDays: 30,
    elapsedTimeSinceLastAdShownInSecs: 300,
    elapsedTimeSinceLastPurchaseInSecs: 2592000,
    tutorialCheckEnabled: true
};
var STATE_DEFAULTS = {
    tutorialComplete: true,
    appInstallTimeInMs: 0,
    userLtvInUsd: 0,
    lastPurchaseTimeInMs: 0
};
var INVALID_TYPE = "Invalid type of parameter is passed.";

function hasKey(object, key) {
    return Object.prototype.hasOwnProperty.call(object, key);
}

function parseObject(text) {
    var value = JSON.parse(text);
    if (value === null || typeof value !== "object" || value instanceof Array) {
        throw new Error(INVALID_TYPE);
    }
    return value;
}

function prepareRules(text, debug) {
    var rules = parseObject(text);
    var key;
    for (key in RULE_DEFAULTS) {
        if (hasKey(RULE_DEFAULTS, key) && (!hasKey(rules, key) || rules[key] === null)) {
            rules[key] = RULE_DEFAULTS[key];
        }
    }
    var keys = [];
    for (key in rules) {
        if (hasKey(rules, key)) {
            keys.push(key);
        }
    }
    for (var i = 0; i < keys.length; i++) {
        if (rules[keys[i]] == -1 || rules[keys[i]] == false) {
            if (debug) {
                console.log(keys[i] + " check is disabled");
            }
            delete rules[keys[i]];
        }
    }
    return rules;
}

function prepareState(text) {
    var state = parseObject(text);
    for (var key in STATE_DEFAULTS) {
        if (hasKey(STATE_DEFAULTS, key) && (!hasKey(state, key) || state[key] === null)) {
            state[key] = STATE_DEFAULTS[key];
        }
    }
    if (typeof state.tutorialComplete !== "boolean" || typeof state.appInstallTimeInMs !== "number" ||
        typeof state.userLtvInUsd !== "number" || typeof state.lastPurchaseTimeInMs !== "number") {
        throw new Error(INVALID_TYPE);
    }
    return state;
}

function secondsSince(state, key) {
    return (state.currentTimeInMs - state[key]) / 1000;
}

function loadResults(type, rules, state) {
    var results = {};
    if (type === "banner") {
        return results;
    }
    if (hasKey(rules, "tutorialCheckEnabled")) {
        results.tutorialCheck = state.tutorialComplete;
    }
    if (hasKey(rules, "elapsedTimeSinceAppInstallInSecs")) {
        results.newUserCheck = secondsSince(state, "appInstallTimeInMs") > rules.elapsedTimeSinceAppInstallInSecs;
    }
    if (hasKey(rules, "minUserLtvInUsd")) {
        var payer = state.userLtvInUsd * 100 >= rules.minUserLtvInUsd * 100;
        if (payer && hasKey(rules, "elapsedTimeSinceLastPurchaseInSecs")) {
            payer = secondsSince(state, "lastPurchaseTimeInMs") < rules.elapsedTimeSinceLastPurchaseInSecs;
        }
        results.recentPayerCheck = !payer;
    }
    return results;
}

function allPass(results) {
    var passed = 1;
    for (var key in results) {
        if (hasKey(results, key)) {
            passed = passed & results[key];
        }
    }
    return passed === 1;
}

function printWorking(debug, rules, state, results) {
    if (debug) {
        console.log(JSON.stringify(rules, null, 4));
        console.log(JSON.stringify(state, null, 4));
        console.log(JSON.stringify(results, null, 4));
    }
}

function canLoadAd(type, rulesText, stateText, debugText) {
    var debug = debugText === "true";
    var rules = prepareRules(rulesText, debug);
    var state = prepareState(stateText);
    var results = loadResults(type, rules, state);
    printWorking(debug, rules, state, results);
    return allPass(results);
}

function canShowAd(type, rulesText, stateText, debugText) {
    var debug = debugText === "true";
    var rules = prepareRules(rulesText, debug);
    var state = prepareState(stateText);
    var results = loadResults(type, rules, state);
    if (!allPass(results)) {
        printWorking(debug, rules, state, results);
        return false;
    }
    if (type === "banner") {
        if (hasKey(rules, "elapsedTimeSinceAppInstallInDays")) {
            var days = (state.currentTimeInMs - state.appInstallTimeInMs) / 86400000;
            days = days < 0 ? Math.ceil(days) : Math.floor(days);
            results.installedDaysAgoCheck = days > rules.elapsedTimeSinceAppInstallInDays;
        }
        if (hasKey(rules, "minUserLtvInUsd")) {
            results.spenderCheck = state.userLtvInUsd < rules.minUserLtvInUsd;
        }
    } else {
        if (hasKey(rules, "elapsedTimeSinceCurrentLaunchInSecs")) {
            results.currentSessionDurationCheck =
                secondsSince(state, "currentLaunchTimeInMs") > rules.elapsedTimeSinceCurrentLaunchInSecs;
        }
        if (hasKey(rules, "elapsedTimeSinceLastAdShownInSecs")) {
            results.nextAdShowCheck =
                secondsSince(state, "lastAdDismissedTimeInMs") > rules.elapsedTimeSinceLastAdShownInSecs;
        }
    }
    printWorking(debug, rules, state, results);
    return allPass(results);
}
)JS";

} // namespace ulqads
