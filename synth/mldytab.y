%{
// The decomposition language parser: the title, declarations, systems,
// constraints, functions and preconditions. Its actions (parse_actions)
// build the model and emit each expression's code in postfix order.
// An action's messages carry line_num as it stands when the action runs: the
// line of the last token read. That is the token ending the construct when
// the parser reduces without a lookahead (a list name, a system definition
// at END_SYSTEM), and the token after it when only that one shows that the
// construct has ended (a call without arguments, a name list, an expression).
#include <cstdio>

#include "mld_core.h"
#include "mld.h"
#include "mld_emit.h"
#include "mld_functions.h"
#include "mld_parse_actions.h"
#include "mld_scan.h"

using mld::mld_yylex;
using namespace mld::parse;

// The parser stack holds 150 entries, the initial state included: pushing a
// 151st entry reports "yacc stack overflow". (The generated parser counts a
// stack as full one entry before its size, hence 151.)
#define YYINITDEPTH 151
#define YYMAXDEPTH 151
#define YY_(msg) mld::mld_parser_message(msg)
%}

// The prefix mld_yy keeps its names apart from the rule language parser's.
%define api.prefix {mld_yy}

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

%left PLUS MINUS
%left STAR SLASH PERCENT
%precedence UMINUS
%left CARET

%type <String> title_text title_words path int_constant real_constant for_head start_word
%type <String> repeat_tail special_value indexed_path
%type <Int> declaration_kind sign type_word
%type <Long> code_mark
%type <SLT> name_list list_name parameter_list parameter variable_list variable_name
%type <ATT> attribute_list attribute_definition
%type <VALT> one_of_list one_of_value
%type <PRT> program_call
%type <PRCD> procedure_call
%type <ART> argument_list argument
%type <RLT> planning_rules planning_rule_list planning_rule repeat_clause
%type <ANT> rule_condition_list rule_condition meta_if_list meta_then_list meta_condition
%type <STMT> statement_list statement

%%

decomposition_file
    : title_part declaration_list DECOMPOSITION system_list systems_end constraints_part END
      function_list preconditions_part constraints_part
    ;

/* The title */

title_part : TITLE title_text { print_title($2); } ;
title_text : NAME title_words { $$ = join_title($1, $2); } ;
title_words
    : %empty                  { $$ = nullptr; }
    | start_word title_words  { $$ = join_title($1, $2); }
    ;
start_word : NAME | INTNUM | REALNUM ;

/* Declarations */

declaration_list : %empty | declaration_list declaration ;
declaration : declaration_kind name_list { declare($1, $2); } ;
declaration_kind : SYSTEM | PROGRAM | PROCEDURE ;
name_list
    : list_name COMMA name_list  { $1->next_string = $3; $$ = $1; }
    | list_name
    ;
list_name : NAME { $$ = name_node($1, nullptr); } ;

/* Systems */

system_list : system_list system_definition | system_definition ;
system_definition
    : SYSTEM NAME attribute_list planning_rules END_SYSTEM { define_system($2, $3, $4); }
    ;
systems_end : %empty { mld::mld_establish_system_links(); mld::mld_check_for_errors(); } ;

attribute_list
    : attribute_definition
    | attribute_list attribute_definition  { $$ = append_attr($1, $2); }
    ;
attribute_definition
    : NAME ONE_OF one_of_list                 { $$ = one_of_attr($1, $3); }
    | NAME EXPRESSION code_mark expression    { $$ = expression_attr($1, $3); }
    | NAME SUBSYSTEM NAME                     { $$ = subsystem_attr($1, $3); }
    | NAME PROGRAM program_call               { $$ = program_attr($1, $3); }
    | NAME PROCEDURE procedure_call           { $$ = procedure_attr($1, $3); }
    ;
one_of_list
    : one_of_list COMMA one_of_value  { $$ = append_value($1, $3); }
    | one_of_value
    ;
one_of_value : NAME { $$ = one_of_value($1); } ;
program_call
    : NAME                                   { $$ = program_call($1, nullptr); }
    | NAME CUR_LEFT argument_list CUR_RIGHT  { $$ = program_call($1, $3); }
    ;
procedure_call
    : NAME                                   { $$ = procedure_call($1, nullptr); }
    | NAME CUR_LEFT argument_list CUR_RIGHT  { $$ = procedure_call($1, $3); }
    ;
argument_list
    : argument_list COMMA argument  { $$ = append_arg($1, $3); }
    | argument
    ;
argument : code_mark expression { $$ = argument($1); } ;
code_mark : %empty { $$ = mld::mld_code_position(); } ;

/* Planning rules */

planning_rules : %empty { $$ = nullptr; } | planning_rule_list ;
planning_rule_list
    : planning_rule
    | planning_rule_list planning_rule  { $$ = append_rule($1, $2); }
    ;
planning_rule
    : IF CUR_LEFT rule_condition_list CUR_RIGHT THEN repeat_clause  { $6->first_antc = $3; $$ = $6; }
    | IF CUR_LEFT rule_condition_list CUR_RIGHT THEN RESCHEDULE name_list
      { $$ = reschedule_rule($3, $7); }
    | repeat_clause
    ;
rule_condition_list
    : rule_condition
    | rule_condition_list AND rule_condition  { $$ = append_condition($1, $3); }
    ;
rule_condition
    : code_mark expression expression_end RELOP code_mark expression  { $$ = condition($4, $1, $5); }
    ;
expression_end : %empty { mld::mld_op_end(); } ;
repeat_clause
    : for_head code_mark start_bound code_mark end_bound repeat_tail
      { $$ = repeat_rule($1, $2, $4, $6); }
    ;
for_head : FOR NAME ASSIGN { $$ = $2; } ;
start_bound : expression COMMA { mld::mld_op_end(); } ;
end_bound : expression { mld::mld_op_end(); } ;
repeat_tail : REPEAT NAME { $$ = repeated_system($2); } ;

/* Constraints */

constraints_part : %empty | CONSTRAINTS constraint_list ;
constraint_list : constraint_list constraint | constraint ;
constraint
    : IF CUR_LEFT meta_if_list CUR_RIGHT THEN meta_then_list  { meta_constraint($3, $6); }
    | path RELOP code_mark expression                         { path_constraint($1, $2, $3); }
    | NAME CUR_LEFT CUR_RIGHT                                 { function_constraint($1); }
    ;
meta_if_list
    : meta_condition
    | meta_if_list AND meta_condition  { $$ = append_condition($1, $3); }
    ;
meta_then_list
    : meta_condition
    | meta_then_list AND meta_condition  { $$ = append_condition($1, $3); }
    ;
meta_condition
    : code_mark expression expression_end RELOP code_mark expression  { $$ = condition($4, $1, $5); }
    ;

/* Preconditions */

preconditions_part : %empty | PRECONDITIONS precondition_list ;
precondition_list : precondition_list precondition | precondition ;
precondition
    : NAME ASSIGN sign INTNUM   { number_precondition($1, mld::T_INTEGER, $3, $4); }
    | NAME ASSIGN sign REALNUM  { number_precondition($1, mld::T_DOUBLE, $3, $4); }
    | NAME ASSIGN NAME          { text_precondition($1, $3); }
    | DEACTIVATE NAME           { deactivate($2); }
    | LOAD NAME                 { load_frames($2); }
    ;
sign : MINUS { $$ = -1; } | PLUS { $$ = 1; } | %empty { $$ = 1; } ;

/* Expressions */

expression
    : CUR_LEFT expression CUR_RIGHT
    | expression CARET expression    { mld::mld_op_pow(); }
    | expression STAR expression     { mld::mld_op_mul(); }
    | expression SLASH expression    { mld::mld_op_div(); }
    | expression PERCENT expression  { mld::mld_op_mod(); }
    | expression PLUS expression     { mld::mld_op_add(); }
    | expression MINUS expression    { mld::mld_op_sub(); }
    | MINUS expression %prec UMINUS  { mld::mld_op_neg(); }
    | SIN CUR_LEFT expression CUR_RIGHT  { mld::mld_op_sin(); }
    | COS CUR_LEFT expression CUR_RIGHT  { mld::mld_op_cos(); }
    | TAN CUR_LEFT expression CUR_RIGHT  { mld::mld_op_tan(); }
    | ABS CUR_LEFT expression CUR_RIGHT  { mld::mld_op_abs(); }
    | int_constant
    | real_constant
    | NAME                           { mld::mld_op_val($1); }
    | path                           { mld::mld_op_val($1); }
    ;
path : NAME POINT NAME { $$ = path_text($1, $3); } ;
int_constant : INTNUM { emit_int($1); $$ = $1; } ;
real_constant : REALNUM { emit_real($1); $$ = $1; } ;

/* Functions */

function_list : %empty | function_list function_definition ;
function_definition
    : function_head parameter_declarations LEFT_BRACE local_declarations statement_list RIGHT_BRACE
      { function_end($5); }
    ;
function_head
    : NAME CUR_LEFT CUR_RIGHT                 { function_head($1, nullptr); }
    | NAME CUR_LEFT parameter_list CUR_RIGHT  { function_head($1, $3); }
    ;
parameter_list
    : parameter_list COMMA parameter  { $3->next_string = $1; $$ = $3; }
    | parameter
    ;
parameter : NAME { $$ = name_node($1, nullptr); } ;
parameter_declarations : parameter_declarations variable_declaration | %empty ;
local_declarations : local_declarations variable_declaration | %empty ;
variable_declaration : type_word variable_list SEMICOLON { mld::ei_add_vars($1, $2); } ;
type_word : INTEGER | DOUBLE | STRING ;
variable_list
    : variable_name COMMA variable_list  { $1->next_string = $3; $$ = $1; }
    | variable_name
    ;
variable_name : NAME { $$ = name_node($1, nullptr); } ;

statement_list
    : statement
    | statement statement_list  { $$ = append_stmt($1, $2); }
    ;
statement
    : NAME ASSIGN code_mark fexpression expression_end SEMICOLON     { $$ = assignment($1, $3); }
    | NAME ASSIGN code_mark special_value expression_end SEMICOLON  { $$ = assignment($1, $3); }
    | RETURN CUR_LEFT code_mark fexpression expression_end CUR_RIGHT SEMICOLON  { $$ = return_stmt($3); }
    | BREAK SEMICOLON     { $$ = break_stmt(); }
    | CONTINUE SEMICOLON  { $$ = continue_stmt(); }
    | IF CUR_LEFT code_mark fexpression expression_end RELOP code_mark fexpression expression_end CUR_RIGHT
      LEFT_BRACE statement_list RIGHT_BRACE  { $$ = if_stmt($3, $6, $7, $12); }
    | WHILE CUR_LEFT code_mark fexpression expression_end RELOP code_mark fexpression expression_end
      CUR_RIGHT LEFT_BRACE statement_list RIGHT_BRACE  { $$ = while_stmt($3, $6, $7, $12); }
    ;
special_value
    : CUR_INDEX CUR_LEFT NAME CUR_RIGHT  { mld::mld_op_cur($3); $$ = $3; }
    | MIN_INDEX CUR_LEFT NAME CUR_RIGHT  { mld::mld_op_min($3); $$ = $3; }
    | MAX_INDEX CUR_LEFT NAME CUR_RIGHT  { mld::mld_op_max($3); $$ = $3; }
    | indexed_path                       { mld::mld_op_path($1); }
    | path                               { mld::mld_op_val($1); }
    ;
indexed_path
    : NAME SQ_LEFT NAME SQ_RIGHT POINT NAME  { $$ = indexed_path_text($1, $3, $6); }
    ;

fexpression
    : CUR_LEFT fexpression CUR_RIGHT
    | fexpression CARET fexpression    { mld::mld_op_pow(); }
    | fexpression STAR fexpression     { mld::mld_op_mul(); }
    | fexpression SLASH fexpression    { mld::mld_op_div(); }
    | fexpression PERCENT fexpression  { mld::mld_op_mod(); }
    | fexpression PLUS fexpression     { mld::mld_op_add(); }
    | fexpression MINUS fexpression    { mld::mld_op_sub(); }
    | MINUS fexpression %prec UMINUS   { mld::mld_op_neg(); }
    | SIN CUR_LEFT fexpression CUR_RIGHT  { mld::mld_op_sin(); }
    | COS CUR_LEFT fexpression CUR_RIGHT  { mld::mld_op_cos(); }
    | TAN CUR_LEFT fexpression CUR_RIGHT  { mld::mld_op_tan(); }
    | ABS CUR_LEFT fexpression CUR_RIGHT  { mld::mld_op_abs(); }
    | int_constant
    | real_constant
    | NAME                             { mld::mld_op_val($1); }
    | TRUE                             { mld::mld_op_true(); }
    | FALSE                            { mld::mld_op_false(); }
    ;

%%
