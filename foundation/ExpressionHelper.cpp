/*
 * Checks arithmetic text and reorders it into postfix with an operator stack, so that precedence
 * and parentheses are settled before anything is calculated. ToPostfix yields the tokens in
 * evaluation order, and Operate applies one operator to two numbers. IsExpression tests characters
 * alone, not structure: it accepts "+*", and ToPostfix does not call it.
 */
#include "foundation/ExpressionHelper.h"

#include <cmath>

namespace qv {

namespace {

bool IsOperator(char c) { return c == '+' || c == '-' || c == '*' || c == '/' || c == '%' || c == '^'; }

bool IsOperandChar(char c) { return c == '.' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'); }

}  // namespace

bool ExpressionHelper::IsExpression(std::string_view text) {
    for (char c : text) {
        if (!IsOperator(c) && !IsOperandChar(c)) return false;
    }
    return true;
}

int ExpressionHelper::Priority(char op) {
    switch (op) {
        case '+':
        case '-':
            return 0;
        case '*':
        case '/':
        case '%':
            return 1;
        case '^':
            return 2;
        default:
            return -1;
    }
}

std::vector<ExpressionHelper::Token> ExpressionHelper::ToPostfix(std::string_view expression) {
    std::string text(expression);
    // The added zero turns the sign into a subtraction: "-a*b" becomes "0-a*b" and gives 0 a b *
    // -.
    if (!text.empty() && text.front() == '-') text.insert(text.begin(), '0');

    std::vector<Token> queue;
    // The '#' stays at the bottom throughout, so stack.back() is valid in every loop below.
    std::vector<char> stack{'#'};
    for (size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '(') {
            stack.push_back(c);
            ++i;
        } else if (IsOperator(c)) {
            // '^' pops nothing, so a chain of powers groups to the right.
            if (c != '^') {
                // Equal priority pops too, which groups to the left: "a-b+c" gives a b - c +,
                // while "a+b*c" keeps '+' waiting and gives a b c * +.
                while (stack.back() != '(' && stack.back() != '#' && Priority(stack.back()) >= Priority(c)) {
                    queue.push_back(Token::Operator(stack.back()));
                    stack.pop_back();
                }
            }
            stack.push_back(c);
            ++i;
        } else if (c == ')') {
            while (stack.back() != '(' && stack.back() != '#') {
                queue.push_back(Token::Operator(stack.back()));
                stack.pop_back();
            }
            if (stack.back() == '(') stack.pop_back();
            ++i;
        } else if (IsOperandChar(c)) {
            // Digits, dots and letters form one run, so "2x" is a single operand, not a product.
            size_t j = i;
            while (j < text.size() && IsOperandChar(text[j])) ++j;
            queue.push_back(Token::Operand(text.substr(i, j - i)));
            i = j;
        } else {
            ++i;
        }
    }
    while (stack.back() != '#') {
        if (stack.back() != '(') queue.push_back(Token::Operator(stack.back()));
        stack.pop_back();
    }
    return queue;
}

double ExpressionHelper::Operate(double a, double b, char op) {
    switch (op) {
        case '+':
            return a + b;
        case '-':
            return a - b;
        case '*':
            return a * b;
        case '/':
            return a / b;
        // The result takes the sign of a: -7 % 3 gives -1.
        case '%':
            return std::fmod(a, b);
        case '^':
            return std::pow(a, b);
        default:
            return 0;
    }
}

}  // namespace qv
