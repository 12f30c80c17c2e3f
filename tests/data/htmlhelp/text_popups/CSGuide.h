 
#define pop_quotes 9001
#define PopCyr 9002
#define PopEmpty 9003

