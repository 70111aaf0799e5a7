/*
** Not part of LPeg 1.0.2: the step hook this copy adds to the virtual
** machine (lpvm.c), so that a host can stop a match that runs too long.
*/

#if !defined(lpeghook_h)
#define lpeghook_h

#if defined(__cplusplus)
extern "C" {
#endif

struct lua_State;

/*
** Called by a running match every 'every' steps of the virtual machine (an
** instruction, or 16 characters of a span). It may raise a Lua error, which
** stops the match as any error does. NULL: no hook. Process-wide.
*/
typedef void (*lpeg_StepHook) (struct lua_State *L);

void lpeg_setstephook (lpeg_StepHook hook, int every);

#if defined(__cplusplus)
}
#endif

#endif
