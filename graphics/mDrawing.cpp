// The game view and the title view. Each draws one whole frame into the back buffer that Main
// has just cleared; neither clears nor swaps, and neither allocates.
#include "graphics/mDrawing.h"

#include <GL/gl.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>

#include "graphics/mGL.h"
#include "platform/display.h"
#include "platform/system.h"
#include "world/mParticle.h"
#include "world/mPhysics.h"
#include "world/mUnit.h"

namespace mDrawing {

namespace {

// Both views look down -z at the plane z = -1 that every primitive lies on.
constexpr double NearPlane = 0.1;
constexpr double FarPlane = 10.0;
constexpr float DrawDepth = -1.0f;

// The game view shows exactly the field, y growing downward, one unit a pixel.
constexpr double FieldHalf = 256.0;  // units

// The title canvas, stretched over the whole window.
constexpr int TitleWidth = 1024;  // canvas units
constexpr int TitleHeight = 768;  // canvas units

// One unit in the last place above the float nearest 180 / pi, so the ship turns exactly as it
// always has.
constexpr float DegreesPerRadian = 57.295784f;
static_assert(std::bit_cast<std::uint32_t>(DegreesPerRadian) == 0x42652EE2u);

// The ship outline in tenths of its size: wings, nose, wing, the notch at the ship's position.
constexpr float ShipScale = 10.0f;
constexpr float ShipLineWidth = 3.0f;  // pixels
struct OutlinePoint {
  float X;
  float Y;
};
constexpr OutlinePoint ShipOutline[] = {
    {-1.0f, -0.5f}, {0.0f, 2.0f}, {1.0f, -0.5f}, {0.0f, 0.0f}, {-1.0f, -0.5f}};

constexpr float ParticleSize = 3.0f;  // pixels
constexpr float BulletSize = 6.0f;    // pixels
constexpr float BulletRed = 1.0f;
constexpr float BulletGreen = 0.8f;
constexpr float BulletBlue = 0.0f;

// The sprite sheet is 4 x 4 cells: the column is the animation frame, the row the kind.
constexpr int SpriteSize = 32;           // pixels
constexpr float SpriteHalf = 16.0f;      // pixels
constexpr float SpriteCell = 0.25f;      // texture units
constexpr double FramesPerSecond = 3.2;  // the frame flips every 0.3125 s

constexpr char CaptionPrefix[] = "Vexmoor -- Score: ";
constexpr std::size_t CaptionPrefixLength = sizeof CaptionPrefix - 1;
constexpr std::size_t ScoreDigitsMax = 11;  // "-2147483648"

// The animation follows the wall clock, so aliens of one frame blink together.
int AnimationFrame() {
  return static_cast<int>(std::llrint(os::TimeOfDay() * FramesPerSecond) & 1);
}

void SetScoreCaption() {
  char caption[CaptionPrefixLength + ScoreDigitsMax + 1];
  std::memcpy(caption, CaptionPrefix, CaptionPrefixLength);
  char* end = std::to_chars(caption + CaptionPrefixLength,
                            caption + CaptionPrefixLength + ScoreDigitsMax, mPhysics::Score)
                  .ptr;
  *end = '\0';
  os::SetWindowCaption(caption);
}

void BeginView(double left, double right, double bottom, double top) {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(left, right, bottom, top, NearPlane, FarPlane);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

void DrawShip() {
  glLineWidth(ShipLineWidth);
  glColor3f(1.0f, 1.0f, 1.0f);
  glPushMatrix();
  glTranslatef(mUnit::PlayerX, mUnit::PlayerY, 0.0f);
  glRotatef(mUnit::PlayerAngle * DegreesPerRadian, 0.0f, 0.0f, 1.0f);
  glScalef(ShipScale, ShipScale, 1.0f);
  glDisable(GL_TEXTURE_2D);
  glBegin(GL_LINE_STRIP);
  for (const OutlinePoint& point : ShipOutline) glVertex3f(point.X, point.Y, DrawDepth);
  glEnd();
  glPopMatrix();
}

// Pale yellow at a full second of life, through orange and red to black.
void DrawParticles() {
  glPointSize(ParticleSize);
  glBegin(GL_POINTS);
  const int count = mParticle::ParticleCount;
  for (int i = 1; i <= count; ++i) {
    const mParticle::Particle& particle = mParticle::Particles[i];
    const double life = particle.Life;
    glColor3f(static_cast<float>(life), static_cast<float>(life * life),
              static_cast<float>(life * life * life / 2.0));
    glVertex3f(particle.X, particle.Y, DrawDepth);
  }
  glEnd();
}

void DrawBullets() {
  glColor3f(BulletRed, BulletGreen, BulletBlue);
  glPointSize(BulletSize);
  glBegin(GL_POINTS);
  const int count = mUnit::BulletCount;
  for (int i = 1; i <= count; ++i) {
    glVertex3f(mUnit::Bullets[i].X, mUnit::Bullets[i].Y, DrawDepth);
  }
  glEnd();
}

void DrawAliens() {
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(mGL::Textures[AliensSlot].TextureId));
  glColor3f(1.0f, 1.0f, 1.0f);
  const int count = mUnit::AlienCount;
  for (int i = 1; i <= count; ++i) {
    const mUnit::Alien& alien = mUnit::Aliens[i];
    const float u = static_cast<float>(AnimationFrame()) * SpriteCell;
    const float v = static_cast<float>(alien.Kind) * SpriteCell;
    // Halves round to even, like every rounding the game does.
    const int x = static_cast<int>(std::lrint(alien.X - SpriteHalf));
    const int y = static_cast<int>(std::lrint(alien.Y - SpriteHalf));
    mGL::DrawQuad(x, y, SpriteSize, SpriteSize, u, v, SpriteCell, SpriteCell);
  }
}

// The frame goes to the GL as soon as it is drawn, not at the swap: a software GL then renders
// it (and prepares what the first frame of a view needs, its shaders among them) while the loop
// waits for the next drawing pass, and the swap only shows it.
void HandOver() { glFlush(); }

}  // namespace

void DrawGame() {
  BeginView(-FieldHalf, FieldHalf, FieldHalf, -FieldHalf);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  DrawShip();
  DrawParticles();
  DrawBullets();
  DrawAliens();
  SetScoreCaption();
  HandOver();
}

// Relies on texturing being on: InitGL leaves it on, and DrawGame turns it back on.
void DrawTitle() {
  BeginView(0.0, TitleWidth, TitleHeight, 0.0);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(mGL::Textures[TitleSlot].TextureId));
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glColor3f(1.0f, 1.0f, 1.0f);
  mGL::DrawQuad(0, 0, TitleWidth, TitleHeight, 0.0f, 0.0f, 1.0f, 1.0f);
  HandOver();
}

}  // namespace mDrawing
