%{
// The decomposition language parser. This grammar takes the token stream of
// the decomposition file and the precondition file to its end.
#include <cstdio>

#include "mld_core.h"
#include "mld.h"
#include "mld_scan.h"

using mld::yylex;
void yyerror(const char *text);

// The parser stack holds 150 entries, the initial state included: pushing a
// 151st entry reports "yacc stack overflow". (The generated parser counts a
// stack as full one entry before its size, hence 151.)
#define YYINITDEPTH 151
#define YYMAXDEPTH 151
#define YY_(msg) mld::mld_parser_message(msg)
%}

%code requires {
#include <cstdint>
namespace mld {
struct string_list_type;
struct system_type;
struct attr_type;
struct program_type;
struct procedure_type;
struct arg_type;
struct value_type;
struct rule_type;
struct antc_type;
struct stmt_list_type;
struct func_list_type;
}
}

%union {
    const char *String;
    short Int;
    double Double;
    std::int32_t Long;
    mld::string_list_type *SLT;
    mld::system_type *SYST;
    mld::attr_type *ATT;
    mld::program_type *PRT;
    mld::procedure_type *PRCD;
    mld::arg_type *ART;
    mld::value_type *VALT;
    mld::rule_type *RLT;
    mld::antc_type *ANT;
    mld::stmt_list_type *STMT;
    mld::func_list_type *FN;
}

%token <String> INTNUM 257 REALNUM 258 NAME 259
%token ABS 260 AND 261 BREAK 262 COMMA 263 CONSTRAINTS 264 CONTINUE 265 COS 266 CUR_LEFT 267
%token <Int> INTEGER 268 DOUBLE 269 STRING 270
%token CUR_RIGHT 271 DEACTIVATE 272 DECOMPOSITION 273 SEMICOLON 274 POINT 275 END 276
%token END_SYSTEM 277 ASSIGN 278
%token <Int> EXPRESSION 279
%token FOR 280 IF 281 IS 282 LEFT_BRACE 283
%token <Int> ONE_OF 284
%token PRECONDITIONS 285
%token <Int> PROCEDURE 286 PROGRAM 287 RELOP 288
%token REPEAT 289 RESCHEDULE 290 RETURN 291 RIGHT_BRACE 292 SIN 293
%token <Int> SUBSYSTEM 294 SYSTEM 295
%token TAN 296 THEN 297 TITLE 298 WHILE 299 SQ_LEFT 300 SQ_RIGHT 301 CUR_INDEX 302
%token MAX_INDEX 303 MIN_INDEX 304 TRUE 305 FALSE 306 LOAD 307 MINUS 308 PLUS 309 STAR 310
%token SLASH 311 PERCENT 312 CARET 313

%%

decomposition_file
    : %empty
    | decomposition_file token
    ;

token
    : INTNUM | REALNUM | NAME | ABS | AND | BREAK | COMMA | CONSTRAINTS | CONTINUE | COS
    | CUR_LEFT | INTEGER | DOUBLE | STRING | CUR_RIGHT | DEACTIVATE | DECOMPOSITION | SEMICOLON
    | POINT | END | END_SYSTEM | ASSIGN | EXPRESSION | FOR | IF | IS | LEFT_BRACE | ONE_OF
    | PRECONDITIONS | PROCEDURE | PROGRAM | RELOP | REPEAT | RESCHEDULE | RETURN | RIGHT_BRACE
    | SIN | SUBSYSTEM | SYSTEM | TAN | THEN | TITLE | WHILE | SQ_LEFT | SQ_RIGHT | CUR_INDEX
    | MAX_INDEX | MIN_INDEX | TRUE | FALSE | LOAD | MINUS | PLUS | STAR | SLASH | PERCENT | CARET
    ;

%%
