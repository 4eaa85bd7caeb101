/*
 * Holds the GLSL source of a pass-through vertex shader and a fragment shader that ray-marches the
 * figure as a signed distance field. main() sets MW and MH before the first distance call, because
 * figure() reads them. It then turns a parallel ray by pitch and yaw and marches from t = 4 for at
 * most 90 steps, leaving pixels that miss transparent. On a hit, figure() runs again to choose the
 * material, four more distance samples give the normal, and ramp() turns brightness into a colour
 * from R. Uniform names must match Mibbet3D::names.
 */
#include "gl/MibbetShaders.h"

namespace quillow
{
namespace gl
{
// Passes the corners (-1, -1), (3, -1) and (-1, 3) straight to clip space; the long edge runs
// through (1, 1), so the one triangle covers the viewport and has no inner seam. The attribute
// must keep the name "a", which newOpenGLContextCreated() looks up, failing without it. Nothing is
// handed on to the fragment shader: it finds its place from gl_FragCoord and res, so res must
// equal the viewport size. With res (300, 112) and hgt 2.8, the centre (150, 56) maps to (0, 0)
// and the top right corner to (3.75, 1.4).
const char* const vertexShader = R"glsl(
attribute vec2 a;

void main()
{
    gl_Position = vec4 (a, 0.0, 1.0);
}
)glsl";

// Scene units: one unit is 20 pixels of the 2D sprite, so both figures share
// their proportions. Materials: 1 body, 2 lips, 3 mouth inside, 4 eye white,
// 5 pupils and closed-eye marks, 6 teeth, 7 tongue, 8 left hand, 9 right hand,
// 10 antenna ball; 13 eyelid and 14 glint are shaded from other ramps.
const char* const fragmentShader = R"glsl(
uniform vec2 res;
uniform float hgt;
uniform float ya;
uniform float pb;
uniform float mo;
uniform float blink;
uniform float happy;
uniform float strain;
uniform float ang;
uniform float len;
uniform float bx;
uniform vec3 gaze;
uniform vec3 R[80];
uniform float tm;
uniform float fx;
uniform float amt;

const float MY = -0.35;
float MW;
float MH;

float ellipsoid (vec3 p, vec3 c, vec3 r)
{
    return (length ((p - c) / r) - 1.0) * min (r.x, min (r.y, r.z));
}

float smin (float a, float b, float k)
{
    float h = max (k - abs (a - b), 0.0) / k;
    return min (a, b) - h * h * k / 4.0;
}

float smax (float a, float b, float k)
{
    return -smin (-a, -b, k);
}

float roundBox (vec3 p, vec3 b, float r)
{
    vec3 q = abs (p) - b + r;
    return length (max (q, 0.0)) + min (max (q.x, max (q.y, q.z)), 0.0) - r;
}

float capsule (vec3 p, vec3 a, vec3 b, float r)
{
    vec3 pa = p - a;
    vec3 ba = b - a;
    float h = clamp (dot (pa, ba) / dot (ba, ba), 0.0, 1.0);
    return length (pa - ba * h) - r;
}

vec3 handPoint (float s)
{
    return vec3 (0.4 * s, -0.3, 0.0) + vec3 (s * cos (ang), -sin (ang), 0.0) * len;
}

// Eye-local position of p for the eye on its side of the face.
vec2 eyeLocal (vec3 p)
{
    float side = p.x < 0.0 ? -0.2 : 0.2;
    return vec2 (p.x - side, p.y - 0.1) / vec2 (0.13, 0.155);
}

// Distance to the figure; with wantMaterial, also what was hit.
float figure (vec3 p, bool wantMaterial, out float material)
{
    material = 1.0;

    if (fx > 0.5 && fx < 1.5)
        p.x += sin (5.0 * p.y + 3.0 * tm) * 0.05 * amt;

    float body = capsule (vec3 (p.xy, p.z / 0.86), vec3 (0.0, 0.15, 0.0), vec3 (0.0, -0.8, 0.0), 0.475) * 0.86;

    for (int i = 0; i < 2; i++)
    {
        float s = i == 0 ? -1.0 : 1.0;
        body = smin (body, capsule (p, vec3 (0.2 * s, -1.0, 0.0), vec3 (0.2 * s, -1.24, 0.0), 0.085), 0.06);
        body = smin (body, ellipsoid (p, vec3 (0.2 * s, -1.28, 0.06), vec3 (0.13, 0.06, 0.16)), 0.05);
        body = smin (body, capsule (p, vec3 (0.4 * s, -0.3, 0.0), handPoint (s), 0.085), 0.08);
    }

    body = smin (body, capsule (p, vec3 (0.0, 0.55, 0.0), vec3 (0.15, 0.95, 0.0), 0.035), 0.03);
    float ball = length (p - vec3 (0.15, 1.0, 0.0)) - 0.09;
    float toLeft = length (p - handPoint (-1.0));
    float toRight = length (p - handPoint (1.0));
    float hands = min (toLeft, toRight) - 0.15;

    float zs = 0.86 * sqrt (max (0.02, 0.475 * 0.475 - p.x * p.x));
    float cavity = ellipsoid (p, vec3 (0.0, MY, zs), vec3 (MW, MH, 0.18));
    body = smax (body, -cavity, 0.02);

    float e = (length (vec2 (p.x / (MW + 0.03), (p.y - MY) / (MH + 0.03))) - 1.0) * min (MW, MH + 0.03);
    float lip = length (vec2 (e, 1.1 * (p.z - zs))) - 0.035;
    float teeth = roundBox (vec3 (p.x, p.y - (MY + 0.6 * MH), p.z - (zs - 0.1)), vec3 (0.72 * MW, 0.025, 0.06), 0.01);
    float tongue = ellipsoid (p, vec3 (0.0, MY - 0.5 * MH, zs - 0.16), vec3 (0.7 * MW, 0.06, 0.16));

    float eyes = 1e5;
    if (happy < 0.5 && strain < 0.5)
        eyes = roundBox (vec3 (abs (p.x), p.y, p.z) - vec3 (0.2, 0.1, 0.34), vec3 (0.1, 0.12, 0.06), 0.035);

    float d = min (min (min (body, eyes), min (lip, teeth)), min (min (tongue, ball), hands));

    if (! wantMaterial)
        return d;

    float nearest = body;
    if (eyes < nearest) { nearest = eyes; material = 4.0; }
    if (lip < nearest) { nearest = lip; material = 2.0; }
    if (teeth < nearest) { nearest = teeth; material = 6.0; }
    if (tongue < nearest) { nearest = tongue; material = 7.0; }
    if (ball < nearest) { nearest = ball; material = 10.0; }
    if (hands < nearest) { nearest = hands; material = toLeft < toRight ? 8.0 : 9.0; }

    vec2 l = eyeLocal (p);

    if (material == 4.0)
    {
        vec2 look = l - 0.45 * vec2 (gaze.x, 0.0);
        if (l.y > 1.0 - 2.0 * blink)
            material = 13.0;
        else if (length (look - vec2 (0.0, -0.05)) < 0.42)
            material = length (look - vec2 (-0.15, 0.12)) < 0.13 ? 14.0 : 5.0;
    }

    if (material == 1.0 && p.z > 0.2)
    {
        if (cavity < 0.01)
            material = 3.0;
        else if (happy > 0.5)
        {
            if (abs (l.y - (0.2 - 0.95 * l.x * l.x)) < 0.24 && abs (l.x) < 0.95)
                material = 5.0;
        }
        else if (strain > 0.5)
        {
            // "> <": each chevron points at the nose, as on the pixel figure.
            float sigma = p.x < 0.0 ? -1.0 : 1.0;
            if (abs (abs (l.y) - (0.55 + 0.55 * sigma * l.x)) < 0.2 && abs (l.x) < 1.0 && abs (l.y) < 1.0)
                material = 5.0;
        }
    }

    return d;
}

float distanceAt (vec3 p)
{
    float unused;
    return figure (p, false, unused);
}

vec3 ramp (float material, float x)
{
    x = clamp (x, 0.0, 7.0);
    int base = 8 * (int (material + 0.5) - 1);
    int lo = int (floor (x));
    int hi = lo + 1 > 7 ? 7 : lo + 1;
    return mix (R[base + lo], R[base + hi], x - floor (x));
}

vec3 camera (vec3 v)
{
    float cp = cos (-pb);
    float sp = sin (-pb);
    v = vec3 (v.x, cp * v.y - sp * v.z, sp * v.y + cp * v.z);
    float cy = cos (-ya);
    float sy = sin (-ya);
    return vec3 (cy * v.x + sy * v.z, v.y, -sy * v.x + cy * v.z);
}

void main()
{
    vec2 uv = (gl_FragCoord.xy - res / 2.0) / res.y * hgt;
    if (abs (uv.x) > bx)
    {
        gl_FragColor = vec4 (0.0);
        return;
    }

    MW = 0.12 + 0.05 * mo;
    MH = 0.015 + 0.13 * mo;

    vec3 ro = camera (vec3 (uv, 6.0));
    vec3 rd = camera (vec3 (0.0, 0.0, -1.0));
    vec3 light = camera (normalize (vec3 (-0.5, 0.65, 0.6)));
    vec3 view = -rd;

    float t = 4.0;
    bool hit = false;
    for (int i = 0; i < 90; i++)
    {
        float d = distanceAt (ro + rd * t);
        if (d < 0.001)
        {
            hit = true;
            break;
        }
        t += d;
        if (t > 8.0)
            break;
    }

    if (! hit)
    {
        gl_FragColor = vec4 (0.0);
        return;
    }

    vec3 p = ro + rd * t;
    float material;
    figure (p, true, material);

    const float h = 0.002;
    vec2 k = vec2 (1.0, -1.0);
    vec3 n = normalize (k.xyy * distanceAt (p + k.xyy * h) + k.yyx * distanceAt (p + k.yyx * h)
                        + k.yxy * distanceAt (p + k.yxy * h) + k.xxx * distanceAt (p + k.xxx * h));

    vec3 halfway = normalize (light + view);
    float bb = 0.12 + 0.62 * max (0.0, dot (n, light)) + 0.45 * pow (max (0.0, dot (n, halfway)), 30.0)
               + 0.1 * max (0.0, n.y);
    if (material == 3.0)
        bb = 0.4;
    if (material == 4.0)
        bb = 0.5 * bb + 0.5;

    vec3 colour;
    if (material == 14.0)
        colour = vec3 (1.0);
    else if (material == 13.0)
        colour = ramp (1.0, 0.8 * 7.2 * bb);
    else
        colour = ramp (material, 7.2 * bb);

    float r = dot (n, view);
    if (material != 3.0)
        colour *= mix (0.3, 1.0, smoothstep (0.0, 0.3, r));
    float edge = 1.0 - max (0.0, r);
    colour += vec3 (0.3, 0.45, 1.0) * edge * edge * edge * 0.25;

    if (fx > 1.5)
    {
        float ph = 1.25 - 2.8 * fract (0.35 * tm);
        float strength = exp (-(p.y - ph) * (p.y - ph) / 0.03);
        vec3 hue = 0.6 + 0.4 * cos (6.2831853 * (0.12 * tm + vec3 (0.0, 0.33, 0.67)));
        colour = mix (colour, hue, 0.85 * strength * amt);
    }

    gl_FragColor = vec4 (colour, 1.0);
}
)glsl";
} // namespace gl
} // namespace quillow
