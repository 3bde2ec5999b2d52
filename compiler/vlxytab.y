%code top {
// The rule language parser. Its actions do all the compiling: they fill the
// symbol tables, emit the code and write the title into the output. Its
// names carry the prefix vlx_yy, so that it links beside the decomposition
// language's parser; the compiler's headers come before the renaming
// macros, which would rename the state's yynerrs too.
#include <cstdio>

#include "vlx.h"
#include "vlx_state.h"
#include "emit.h"
#include "parse_actions.h"
#include "symtab.h"
}

%define api.prefix {vlx_yy}

%{
using vlx::vlx_yylex;
using namespace vlx::parse;

// The parser stack holds 150 entries, the initial state included: pushing a
// 151st entry reports "yacc stack overflow". (The generated parser counts a
// stack as full one entry before its size, hence 151.)
#define YYINITDEPTH 151
#define YYMAXDEPTH 151
#define YY_(msg) vlx::parse::parser_message(msg)
%}

%code requires {
#include <cstdint>
namespace vlx {
struct string_list_type;
struct goal_list_type;
struct string_and_int_list_type;
}
}

%union {
    const char *Char;
    vlx::string_list_type *Stlist;
    vlx::goal_list_type *Goal;
    vlx::string_and_int_list_type *StrConf;
    short Int;
    double Double;
    std::int32_t Long;
}

%token <Char> REAL_CONST 257 INT_CONST 258 NAME 259 RELOP 260
%token <Long> QUOTED_TEXT 261
%token ABS 262 AND 263 ASK 264 BACKWARD 265
%token <Int> BOOLEAN 266
%token CALL 267 CF 268 CHAINMODE 269 CLEAR 270 COMMA 271 CONF 272
%token CONFIDENCE 273 CONTAINS 274 COS 275 CUR_LEFT 276 CUR_RIGHT 277 DBMS 278 DISPLAY 279
%token <Int> DOUBLE 280
%token END 281 ELSE 282 EQUAL 283 EXPLAIN 284
%token <Int> EXTERN 285
%token FCREATE_FBASE 286 FEXIST_FBASE 287 FDEL_FBASE 288 FSELECT_FBASE 289 FLOAD_FBASE 290
%token FSAVE_FBASE 291 FADD_ATTR 292 FEXIST_ATTR 293 FEXIST_POS 294 FEXIST_FRAME 295
%token FCREATE_FRAME 296 FDEL_ATTR 297 FDEL_FRAME 298 FDEL_POS 299 FDEL_VAL 300 FDUPLICATE 301
%token FINSERT_VAL 302 FMOD_POS 303 FORWARD 304 FRAME 305
%token <Int> GLOBAL 306
%token GOAL 307 GOALSELECT 308
%token <Int> GROUP 309
%token HIDE 310 HYBRID 311 IF 312
%token <Int> INTEGER 313
%token IS 314 IS_DEFINED 315 LOAD 316
%token <Int> LOCAL 317
%token NOT 318 NUMERIC_TYPE 319 OFF 320 ON 321 OR 322 OVERRIDABLE 323 QUERY 324 READ 325
%token RESTART 326 RULE 327 RUN 328 SEMICOLON 329 SET 330 SIN 331 SHOW 332 SQ_LEFT 333
%token SQ_RIGHT 334 STOP 335
%token <Int> STRING 336
%token STRING_TYPE 337 TAN 338 TH 339 THEN 340 THRESHOLD 341 TITLE 342 UNDEFINE 343
%token VOLUNTEERABLE 344 WRITE 345 MINUS 346 PLUS 347 DIVIDE 348 MULTIPLY 349 POWER 350

%left PLUS MINUS
%left MULTIPLY DIVIDE
%precedence UMINUS
%left POWER

%type <Char> name name_tail
%type <Stlist> name_list
%type <StrConf> value_list
%type <Goal> goal goal_list
%type <Int> integer cf_part on_off chain_mode scope type th_part expression_list
%type <Double> real bound

%%

rule_base
    : title_part switches declarations flag_statements settings goal_part rules
      { end_string_table(); }
      templates END
    ;

switches : %empty | switches switch ;
declarations : %empty | declarations declaration ;
flag_statements : %empty | flag_statement flag_statements ;
settings : %empty | settings setting ;
rules : rule | rules rule ;
templates : %empty | templates template ;

/* Shared productions */

name : NAME name_tail { $$ = join_name($1, $2); } ;

name_tail
    : %empty                 { $$ = nullptr; }
    | NAME name_tail         { $$ = join_name($1, $2); }
    | REAL_CONST name_tail   { $$ = join_name($1, $2); }
    | INT_CONST name_tail    { $$ = join_name($1, $2); }
    ;

name_list
    : name COMMA name_list   { $$ = vlx::vlx_add_string_list($1, $3); }
    | name                   { $$ = vlx::vlx_create_string_list($1); }
    ;

integer : INT_CONST { $$ = to_int16($1); } ;
real : REAL_CONST { $$ = to_double($1); } ;

cf_part
    : %empty       { $$ = 100; }
    | CF integer   { $$ = check_confidence($2); }
    ;

/* Title */

title_part
    : TITLE name                       { write_title(false, $2); }
    | TITLE name DISPLAY QUOTED_TEXT   { write_title(true, $2); }
    ;

/* Switches */

switch
    : CONFIDENCE on_off   { set_switch(vlx::cs.vlx_confidence, $2, "Redefinition of CONFIDENCE switch, Ignored"); }
    | THRESHOLD integer   { set_threshold_switch($2); }
    | GOALSELECT on_off   { set_switch(vlx::cs.vlx_goalselect, $2, "Redefinition of GOLASELECT switch, Ignored"); }
    | CHAINMODE chain_mode { set_switch(vlx::cs.vlx_chainmode, $2, "Redeclaration of CHAINMODE, Ignored"); }
    ;

on_off : ON { $$ = 1; } | OFF { $$ = 0; } ;
chain_mode : BACKWARD { $$ = 0; } | FORWARD { $$ = 1; } | HYBRID { $$ = 2; } ;

/* Declarations */

declaration : scope type name_list { vlx::vlx_add_variables($1, $2, $3); } ;
scope : %empty { $$ = LOCAL; } | GLOBAL { $$ = $1; } | LOCAL { $$ = $1; } ;
type
    : BOOLEAN { $$ = $1; } | INTEGER { $$ = $1; } | DOUBLE { $$ = $1; }
    | STRING { $$ = $1; } | GROUP { $$ = $1; }
    ;

/* Flag statements */

flag_statement
    : HIDE name_list            { vlx::vlx_set_flag($2, HIDE); }
    | CLEAR name_list           { vlx::vlx_set_flag($2, CLEAR); }
    | OVERRIDABLE name_list     { vlx::vlx_set_flag($2, OVERRIDABLE); }
    | VOLUNTEERABLE name_list   { vlx::vlx_set_flag($2, VOLUNTEERABLE); }
    ;

/* Initial values */

setting
    : SET EXTERN name_list                      { vlx::vlx_set_flag($3, EXTERN); }
    | SET name_list cf_part                     { vlx::vlx_init_boolean_var($2, 1, $3); }
    | SET NOT name_list cf_part                 { vlx::vlx_init_boolean_var($3, 0, $4); }
    | SET name IS name cf_part                  { vlx::vlx_init_single_var($2, $4, $5); }
    | SET name EQUAL integer cf_part            { vlx::vlx_init_int_var($2, $4, 1, $5); }
    | SET name EQUAL MINUS integer cf_part      { vlx::vlx_init_int_var($2, $5, -1, $6); }
    | SET name EQUAL PLUS integer cf_part       { vlx::vlx_init_int_var($2, $5, 1, $6); }
    | SET name EQUAL real cf_part               { vlx::vlx_init_dou_var($2, $4, 1, $5); }
    | SET name EQUAL MINUS real cf_part         { vlx::vlx_init_dou_var($2, $5, -1, $6); }
    | SET name EQUAL PLUS real cf_part          { vlx::vlx_init_dou_var($2, $5, 1, $6); }
    | SET name CONTAINS value_list              { vlx::vlx_init_multi_var($2, $4); }
    ;

value_list
    : name cf_part COMMA value_list   { $$ = vlx::vlx_add_string_and_int_list($1, $2, $4); }
    | name cf_part                    { $$ = vlx::vlx_create_string_and_int_list($1, $2); }
    ;

/* Goals */

goal_part : GOAL goal_list { vlx::cs.first_goal = $2; } ;

goal_list
    : goal                    { $$ = $1; }
    | goal COMMA goal_list    { $1->next_goal = $3; $$ = $1; }
    ;

goal
    : name                            { $$ = make_goal($1, nullptr); }
    | name SQ_LEFT goal_list SQ_RIGHT { $$ = make_goal($1, $3); }
    ;

/* Templates */

template
    : QUERY name QUOTED_TEXT                  { vlx::vlx_add_var_query($2, $3); }
    | QUERY name QUOTED_TEXT COMMA SQ_LEFT bound COMMA bound SQ_RIGHT
                                              { vlx::vlx_add_var_query_with_range($2, $3, $6, $8); }
    | DISPLAY name QUOTED_TEXT                { vlx::vlx_add_disp_offset($2, $3, nullptr); }
    | DISPLAY name QUOTED_TEXT COMMA SQ_LEFT name_list SQ_RIGHT
                                              { vlx::vlx_add_disp_offset($2, $3, $6); }
    | EXPLAIN name QUOTED_TEXT                { vlx::vlx_add_var_exp($2, $3); }
    ;

bound
    : integer          { $$ = $1; }
    | MINUS integer    { $$ = -$2; }
    | real             { $$ = $1; }
    | MINUS real       { $$ = -$2; }
    ;

/* Rules */

rule
    : if_then_part                               { end_rule(); }
    | if_then_part ELSE { else_start(); } consequents { end_rule(); }
    ;

if_then_part
    : RULE name { rule_start($2); } IF { if_start($2); } antecedents { then_jump(); }
      THEN { then_start(); } consequents
      { end_then_part(); }
    ;

antecedents
    : antecedent
    | antecedent { and_jump(); } AND antecedents
    | antecedent { or_jump(); } OR antecedents
    ;

consequents
    : consequent
    | consequent { next_consequent(); } AND consequents
    ;

antecedent
    : condition th_part       { finish_condition(false, $2); }
    | NOT condition th_part   { finish_condition(true, $3); }
    | action
    | frame_statement
    ;

th_part
    : %empty       { $$ = -1; }
    | TH integer   { $$ = check_threshold($2); }
    ;

condition
    : name IS_DEFINED               { cond_is_defined($1); }
    | name                          { cond_boolean($1); }
    | name IS name                  { cond_is_name($1, $3); }
    | frame_get IS name             { cond_value_is_name($3); }
    | name IS frame_get             { cond_name_is_value($1); }
    | function_call IS name         { cond_value_is_name($3); }
    | name IS function_call         { cond_name_is_value($1); }
    | name CONTAINS name_list       { cond_contains($1, $3); }
    | expression RELOP expression   { cond_relop($2); }
    | FEXIST_FRAME { frame_begin(); } expression_list
                                    { frame_list_end($3, vlx::vlx_op_fexist_frame); }
    | FEXIST_FBASE { frame_begin(); } expression_list
                                    { frame_list_end($3, vlx::vlx_op_fexist_fbase); }
    | FEXIST_ATTR { frame_begin(); } expression COMMA expression_list
                                    { frame_list_end($5, vlx::vlx_op_fexist_attr); }
    | FEXIST_POS { frame_begin(); } expression COMMA expression COMMA expression
                                    { frame_end(vlx::vlx_op_fexist_pos); }
    ;

consequent
    : assignment
    | action
    | frame_statement
    ;

assignment
    : name cf_part                       { assign_true($1, $2); }
    | NOT name cf_part                   { assign_false($2, $3); }
    | name IS name cf_part               { assign_is_name($1, $3, $4); }
    | name IS frame_get cf_part          { assign_is_value($1, $4); }
    | name IS function_call cf_part      { assign_is_value($1, $4); }
    | name CONTAINS name_list cf_part    { assign_contains($1, $3, $4); }
    | name EQUAL expression cf_part      { assign_expression($1, $4); }
    ;

/* Action statements */

action
    : DISPLAY name          { action_display($2); }
    | SHOW name             { mark_statement(4); vlx::vlx_op_show($2); }
    | DBMS CUR_LEFT NAME SEMICOLON dbms_conditions_opt SEMICOLON name_list CUR_RIGHT
                            { action_dbms($3, $7); }
    | STOP                  { mark_statement(4); vlx::vlx_op_stop(); }
    | RESTART               { mark_statement(4); vlx::vlx_op_restart(); }
    | LOAD NAME             { mark_statement(4); vlx::vlx_op_load(single_name($2)); }
    | CONFIDENCE on_off     { mark_statement(4); vlx::vlx_op_conf($2); }
    | THRESHOLD integer     { mark_statement(4); vlx::vlx_op_thresh(check_threshold($2)); }
    | RUN name              { mark_statement(4); vlx::vlx_op_run($2); }
    | WRITE NAME NUMERIC_TYPE expression_list { vlx::vlx_op_int($4); } STRING_TYPE { vlx::cs.wrt_flag = 1; }
      expression_list       { write_end($2, $8); }
    | WRITE NAME NUMERIC_TYPE expression_list
                            { vlx::vlx_op_int($4); vlx::vlx_op_int(0); write_end($2, -1); }
    | WRITE NAME STRING_TYPE { vlx::cs.wrt_flag = 1; vlx::vlx_op_int(0); }
      expression_list       { write_end($2, $5); }
    | READ NAME COMMA name_list   { action_read($2, $4); }
    | UNDEFINE name         { action_undefine($2); }
    | ASK name              { action_ask($2); }
    ;

dbms_conditions_opt
    : %empty                { vlx::vlx_op_int(0); }
    | dbms_conditions       { vlx::vlx_op_int($<Int>1); }
    ;

dbms_conditions
    : dbms_condition                          { $<Int>$ = 1; }
    | dbms_condition COMMA dbms_conditions    { $<Int>$ = static_cast<short>($<Int>3 + 1); }
    ;

dbms_condition
    : NAME IS name                { dbms_is($1, $3); }
    | NAME RELOP expression       { dbms_relop($1, $2); }
    ;

/* Frame statements */

frame_statement
    : FCREATE_FRAME { frame_begin(); } expression_list  { frame_statement_list_end($3, vlx::vlx_op_fcreate_frame); }
    | FDEL_FRAME { frame_begin(); } expression_list     { frame_statement_list_end($3, vlx::vlx_op_fdel_frame); }
    | FCREATE_FBASE { frame_begin(); } expression_list  { frame_statement_list_end($3, vlx::vlx_op_fcreate_fbase); }
    | FSAVE_FBASE { frame_begin(); } expression_list    { frame_statement_list_end($3, vlx::vlx_op_fsave_fbase); }
    | FLOAD_FBASE { frame_begin(); } expression_list    { frame_statement_list_end($3, vlx::vlx_op_fload_fbase); }
    | FDEL_FBASE { frame_begin(); } expression_list     { frame_statement_list_end($3, vlx::vlx_op_fdel_fbase); }
    | FSELECT_FBASE { frame_begin(); } expression       { frame_statement_end(vlx::vlx_op_fselect_fbase); }
    | FADD_ATTR { frame_begin(); } expression COMMA NAME COMMA expression_list
                            { vlx::vlx_op_int($7); vlx::vlx_fattr_type(single_name($5));
                              frame_statement_end(vlx::vlx_op_fadd_attr); }
    | FDEL_ATTR { frame_begin(); } expression COMMA expression_list
                            { frame_statement_list_end($5, vlx::vlx_op_fdel_attr); }
    | FINSERT_VAL { frame_begin(); } expression COMMA expression COMMA expression COMMA expression
                            { frame_statement_end(vlx::vlx_op_finsert_val); }
    | FMOD_POS { frame_begin(); } expression COMMA expression COMMA expression COMMA expression
                            { frame_statement_end(vlx::vlx_op_fmod_pos); }
    | FDEL_VAL { frame_begin(); } expression COMMA expression COMMA expression
                            { frame_statement_end(vlx::vlx_op_fdel_val); }
    | FDEL_POS { frame_begin(); } expression COMMA expression COMMA expression
                            { frame_statement_end(vlx::vlx_op_fdel_pos); }
    | FDUPLICATE { frame_begin(); } expression COMMA expression COMMA expression
                            { frame_statement_end(vlx::vlx_op_fduplicate); }
    ;

/* Expressions */

expression
    : CUR_LEFT expression CUR_RIGHT
    | expression POWER expression        { vlx::vlx_op_pow(); }
    | expression MULTIPLY expression     { vlx::vlx_op_mul(); }
    | expression DIVIDE expression       { vlx::vlx_op_div(); }
    | expression PLUS expression         { vlx::vlx_op_add(); }
    | expression MINUS expression        { vlx::vlx_op_sub(); }
    | MINUS expression %prec UMINUS      { vlx::vlx_op_neg(); }
    | frame_get
    | function_call
    | CONF CUR_LEFT name CUR_RIGHT       { expr_conf($3); }
    | SIN CUR_LEFT expression CUR_RIGHT  { vlx::vlx_op_sin(); }
    | COS CUR_LEFT expression CUR_RIGHT  { vlx::vlx_op_cos(); }
    | TAN CUR_LEFT expression CUR_RIGHT  { vlx::vlx_op_tan(); }
    | ABS CUR_LEFT expression CUR_RIGHT  { vlx::vlx_op_abs(); }
    | name                               { expr_name($1); }
    | integer                            { vlx::vlx_op_int($1); }
    | real                               { vlx::vlx_op_dou($1); }
    ;

expression_list
    : expression                         { $$ = 1; }
    | expression COMMA expression_list   { $$ = static_cast<short>($3 + 1); }
    ;

frame_get
    : FRAME { frame_begin(); } CUR_LEFT expression_list CUR_RIGHT { frame_get_end($4); }
    ;

function_call
    : NAME CUR_LEFT expression_list CUR_RIGHT   { vlx::vlx_op_int($3); vlx::vlx_op_call(single_name($1)); }
    | NAME CUR_LEFT CUR_RIGHT                   { vlx::vlx_op_int(0); vlx::vlx_op_call(single_name($1)); }
    ;

%%
