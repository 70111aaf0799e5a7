// A small checker and postfix converter for arithmetic expressions of numbers, lower-case names
// and the operators + - * / % ^ ('^' groups to the right). Stateless: any thread may call it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qv {

class ExpressionHelper {
public:
    // One token of a postfix sequence: an operand text or an operator character.
    struct Token {
        bool isOperator = false;
        char op = 0;          // the operator, when isOperator
        std::string operand;  // the operand text, otherwise

        static Token Operand(std::string text) { return Token{false, 0, std::move(text)}; }
        static Token Operator(char c) { return Token{true, c, {}}; }
        bool operator==(const Token&) const = default;
    };

    // True when every character is an operator of "+-*/%^", '.', a digit or 'a'-'z'; the empty
    // text too. Parentheses, capitals and blanks make it false.
    static bool IsExpression(std::string_view text);

    // '#' -1 (the bottom of the operator stack), '+' '-' 0, '*' '/' '%' 1, '^' 2; -1 for others.
    static int Priority(char op);

    // The expression in postfix order. A leading '-' negates the first operand ("0" is put in
    // front); characters that are neither operands, operators nor parentheses are skipped. A ')'
    // without its '(' closes nothing, and a '(' never closed is dropped at the end.
    static std::vector<Token> ToPostfix(std::string_view expression);

    // a op b for + - * / % (floating-point remainder) ^ (power); 0 for any other operator.
    static double Operate(double a, double b, char op);
};

}  // namespace qv
